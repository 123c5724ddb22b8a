#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the Debian package's bytes do not depend on the build, as
# distributions check it: reprotest builds it twice with dpkg-buildpackage
# (tests left out), the second time at another time (faketime), in another
# folder, with its files listed in another order (disorderfs), another home,
# locale, time zone and umask, and compares the packages. On a difference
# diffoscope's report is printed and kept in OUT_DIR/diffoscope.txt.
# Usage: scripts/reprotest.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${REPROTEST_PACKAGES[@]}"
out=$(mkdir -p "${1:-build-reprotest}" && cd "${1:-build-reprotest}" && pwd)
rm -rf "$out/source" "$out/store"
mkdir -p "$out/source"
tar --exclude='./build*' --exclude=./.git --exclude=./obj-* -cf - . | tar -xf - -C "$out/source"
status=0
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" reprotest --verbosity 1 --store-dir "$out/store" \
    --variations=-all,+time,+build_path,+fileordering,+home,+locales,+timezone,+umask \
    --diffoscope-arg=--text="$out/diffoscope.txt" \
    -c "dpkg-buildpackage -b --no-sign" "$out/source" "../*.deb" -- null || status=$?
if [ "$status" -ne 0 ]; then
    [ -f "$out/diffoscope.txt" ] && cat "$out/diffoscope.txt"
    echo "the package is not reproducible (reprotest exited $status)"
    exit 1
fi
echo "the package is reproducible: the same bytes under every variation"
