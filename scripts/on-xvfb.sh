#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on an X display of its own: Xvfb, openbox and an
# accessibility bus, with Qt on X and accessibility on, under a D-Bus session
# of its own unless it runs in one. Usage: scripts/on-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
# Where the tools are missing (a packager's build machine), the test that
# needs them is skipped: ctest takes 77 for that.
for tool in Xvfb openbox xprop dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# A D-Bus session of its own, for the accessibility bus.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || exec dbus-run-session -- bash "$0" "$@"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
pid_file=$(mktemp)
read -r display < <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo $! >"$pid_file")
pids+=("$(cat "$pid_file")")
rm -f "$pid_file"
export DISPLAY=:$display
# The window manager is waited for until it runs its startup command, which
# it does once it manages the screen: a window mapped while it starts up is
# left unmanaged, never activated (on a loaded machine, as under a
# sanitizer with many tests at once, that start takes seconds).
ready=$(mktemp -d)
openbox --sm-disable --startup "touch $ready/up" >/dev/null 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do
    [ -e "$ready/up" ] && break
    sleep 0.05
done
rm -rf "$ready"
[ -n "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id')" ] || echo "on-xvfb: the window manager is not up" >&2
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
