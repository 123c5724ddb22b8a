#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a desktop of its own (tests/support/desktop.py: Xvfb,
# openbox, a session bus unless it runs in one, the accessibility bus), with
# Qt on X and accessibility on. A part of the desktop that ends or never
# comes up ends the run with its log. Where the tools are missing (a
# packager's build machine) it exits with 77, which ctest takes for
# "skipped". Usage: scripts/on-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec python3 "$(dirname "$0")/../tests/support/desktop.py" -- "$@"
