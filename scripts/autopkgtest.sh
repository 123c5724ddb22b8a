#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the package's autopkgtest (debian/tests) as a distribution does on
# every upload, against the source and binary packages in DIR (made by
# scripts/package.sh), on this machine (autopkgtest's null runner: the
# package and the tests' dependencies are installed here). The package is
# removed again afterwards; an Ordanex installed before is left alone and
# the run skipped. Needs root (or sudo); CI runs it.
# Usage: scripts/autopkgtest.sh DIR
set -euo pipefail
dir=$(cd "$1" && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

if dpkg-query -W -f='${Status}' ordanex 2>/dev/null | grep -q 'install ok installed'; then
    echo "autopkgtest skipped: ordanex $(dpkg-query -W -f='${Version}' ordanex) is installed here already, and stays as it is"
    exit 0
fi
trap '"${sudo[@]}" apt-get remove -y -q ordanex >/dev/null 2>&1 || true' EXIT
dsc=$(ls "$dir"/ordanex_*.dsc)
deb=$(ls "$dir"/ordanex_*_"$(dpkg --print-architecture)".deb)
# (The testbed's own Python, not one earlier on PATH.)
"${sudo[@]}" env PATH=/usr/sbin:/usr/bin:/sbin:/bin autopkgtest "$dsc" "$deb" -- null
