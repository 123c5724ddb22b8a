#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package as a distribution does (scripts/package.sh, its
# tests left out: CI runs them apart), installs it with apt, as a user would, starts the program from its menu entry's Exec line on an X
# display of its own, waits for the window, closes it and removes the package
# again. An Ordanex that was installed before is left alone: the check is
# skipped. Needs root (or sudo); CI runs it on the package it built already.
# Usage: scripts/check-install.sh [DIR_WITH_THE_DEB]
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

if dpkg-query -W -f='${Status}' ordanex 2>/dev/null | grep -q 'install ok installed'; then
    echo "install check skipped: ordanex $(dpkg-query -W -f='${Version}' ordanex) is installed here already, and stays as it is"
    exit 0
fi

out=$(mktemp -d)
if [ $# -ge 1 ]; then
    deb=$(ls "$(cd "$1" && pwd)"/ordanex_*_amd64.deb)
else
    DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh "$out" -b -us -uc >"$out/build.log" 2>&1 || {
        tail -n 40 "$out/build.log"; exit 1; }
    deb=$(ls "$out"/ordanex_*_amd64.deb)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get install -y -q "$deb"

cleanup() {
    "${sudo[@]}" apt-get remove -y -q ordanex >/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT

# The Exec line, on a desktop of its own (tests/support/desktop.py), in a
# menu's environment: the session's display and bus, a PATH and a HOME.
entry=/usr/share/applications/org.ordanex.Ordanex.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
# shellcheck disable=SC2016 # expanded on the desktop
python3 tests/support/desktop.py --screen 1024x768 -- bash -c \
    'bash tests/package/opens_window.sh "$0" "$1" -i PATH=/usr/bin:/bin HOME="$2" DISPLAY="$DISPLAY" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"' "$exec_line" "$out/program.log" "${HOME:-/root}"
echo "install check: the installed package starts from its menu entry"
