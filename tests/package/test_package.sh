#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source and binary packages as a distribution does
# (scripts/package.sh: dpkg-buildpackage from a clean copy of the tree, its
# tests left to the build machine's run), unpacks the binary package into a
# temporary root and checks what a desktop needs of it: the program, the menu
# entry and its Exec line, the icons, the AppStream metadata and the
# dependencies. Starts the program from the unpacked Exec line on its own X
# display and waits for its window. Runs the ecosystem's own checkers on it
# (lintian on the .changes, source and binary, and appstreamcli, both
# pedantic). That the bytes do not depend on the build is reprotest's part
# (scripts/reprotest.sh, in CI).
# Usage: test_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$2" && pwd)
app_id=org.ordanex.Ordanex
for tool in dpkg-buildpackage dh lintian appstreamcli desktop-file-validate python3 Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
check() { # check NAME COMMAND...
    local name=$1; shift
    if "$@"; then passes=$((passes + 1)); echo "PASS  $name"
    else failures=$((failures + 1)); echo "FAIL  $name"; fi
}

DEB_BUILD_OPTIONS=nocheck bash "$source_dir/scripts/package.sh" "$work/out" -us -uc >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log"; echo "0 passed, 1 failed"; exit 1; }
deb=$(ls "$work"/out/ordanex_*_amd64.deb)
changes=$(ls "$work"/out/ordanex_*_amd64.changes)
root=$work/root
dpkg-deb -x "$deb" "$root"

desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
check "the program is installed" test -x "$root/usr/bin/Ordanex"
check "the desktop entry is valid" desktop-file-validate "$desktop"
check "the metainfo is valid" appstreamcli validate --no-net "$metainfo"
# Pedantic: nothing but the note on the upper case in the reverse-DNS id.
appstream_says() {
    appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 || true
    cat "$work/appstream.log"
    # (AppStream 0.16, bookworm's, does not know the developer element that
    # 1.0 asks for in place of developer_name, and says so as a note.)
    ! grep -E '^[EWIP]:' "$work/appstream.log" | grep -v 'cid-contains-uppercase-letter' |
        grep -qv 'unknown-tag developer'
}
check "appstreamcli --pedantic has no more to say than the id's upper case" appstream_says
lintian_says() {
    lintian --pedantic "$changes" >"$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    ! grep -qE '^[EW]:' "$work/lintian.log"
}
check "lintian --pedantic on the .changes (source and binary) reports no error and no warning" lintian_says
check "the manual page is installed" test -s "$root/usr/share/man/man1/Ordanex.1.gz"
check "the copyright is machine-readable" \
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/usr/share/doc/ordanex/copyright"
check "the scalable icon is there" test -s "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    check "the ${size}x${size} icon is a ${size}x${size} PNG" \
        bash -c "file -b '$png' | grep -q 'PNG image data, $size x $size'"
done
check "the entry names the icon" grep -qx "Icon=$app_id" "$desktop"
# The window's X class, by which a desktop ties the window to its entry.
check "the entry names the window's class" grep -qx "StartupWMClass=Ordanex" "$desktop"
# Nothing of its own to find at run time, so no search path of its own.
check "the program carries no RUNPATH" bash -c "! readelf -d '$root/usr/bin/Ordanex' | grep -qE 'RUNPATH|RPATH'"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 fonts-crosextra-carlito; do
    check "it depends on $package" grep -q "$package" <<<"$depends"
done
# The Wayland platform plugin is optional: X needs none of it.
check "it recommends qt6-wayland, and does not depend on it" \
    bash -c "dpkg-deb -f '$deb' Recommends | grep -q qt6-wayland && ! grep -q qt6-wayland <<<'$depends'"

# The menu entry's command, found on a PATH that holds the unpacked root.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
command=${exec_line%% *}
check "the Exec line names the installed program" test -x "$root/usr/bin/$command"

# On a desktop of its own (tests/support/desktop.py), which ends the program
# with itself.
opens_window() {
    PATH=$root/usr/bin:$PATH QT_QPA_PLATFORM=xcb python3 "$source_dir/tests/support/desktop.py" \
        --screen 1024x768 -- bash "$source_dir/tests/package/opens_window.sh" "$command" "$work/program.log"
}
check "the Exec line opens the window" opens_window

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
