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

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    "${sudo[@]}" apt-get remove -y -q ordanex >/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT

entry=/usr/share/applications/org.ordanex.Ordanex.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
xvfb_pid_file=$(mktemp)
read -r display < <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo $! >"$xvfb_pid_file")
pids+=("$(cat "$xvfb_pid_file")")
rm -f "$xvfb_pid_file"
# shellcheck disable=SC2086 # the Exec line is a command line
env -i PATH=/usr/bin:/bin HOME="${HOME:-/root}" DISPLAY=:"$display" $exec_line &
pids+=($!)
program=$!
window=$(DISPLAY=:"$display" timeout 20 xdotool search --sync --onlyvisible --pid "$program" --name '^Ordanex$' | head -n 1)
echo "installed Ordanex opened its window ($window) from '$exec_line'"
[ -n "$window" ]
echo "install check: the installed package starts from its menu entry"
