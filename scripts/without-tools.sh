#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command as on a machine that lacks the named tools: on a PATH that
# holds every other program of the system's usual folders. CI builds the way
# a packager's build machine does with it (no display, no screen reader, no
# compositor, no package checkers, no git, no SVG renderer).
# Usage: scripts/without-tools.sh TOOL... -- COMMAND [ARGS...]
set -euo pipefail
hidden=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do hidden+=("$1"); shift; done
[ $# -gt 0 ] || { echo "usage: $0 TOOL... -- COMMAND [ARGS...]" >&2; exit 2; }
shift
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
for folder in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
    for program in "$folder"/*; do
        name=${program##*/}
        [ -x "$program" ] && [ ! -e "$bin/$name" ] || continue
        for tool in "${hidden[@]}"; do [ "$name" = "$tool" ] && continue 2; done
        ln -s "$program" "$bin/$name"
    done
done
PATH=$bin "$@"
