#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts COMMAND on the desktop it runs on, as a menu entry does, and waits
# for its window "Ordanex" to be shown (20 s at the suite's time scale).
# Usage: opens_window.sh COMMAND LOG [ENV_ARGS...]: the ENV_ARGS, when given,
# are env(1)'s, to start COMMAND in that environment alone.
set -euo pipefail
command=$1 log=$2
shift 2
# (env with no ENV_ARGS keeps the environment as it is.)
# shellcheck disable=SC2086 # a menu entry's Exec line is a command line
env "$@" $command >"$log" 2>&1 &
program=$!
deadline=$(awk -v scale="${ORDANEX_TIME_SCALE:-1}" 'BEGIN { printf "%d", 20 * scale }')
window=$(timeout "$deadline" xdotool search --sync --onlyvisible --pid "$program" --name '^Ordanex$' | head -n 1)
if [ -z "$window" ]; then
    echo "no window Ordanex of '$command' within $deadline s; it said:"
    tail -n 40 "$log"
    exit 1
fi
echo "'$command' opened its window ($window)"
