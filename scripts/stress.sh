#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole suite (the README's test command's tests) again and again
# as a newcomer's first run or a build machine does: each run from a clean
# build tree, with a new HOME and no ctest cost data, so that nothing learnt
# by an earlier run orders or warms this one. LOADED runs share the machine
# with a busy loop on every core; PINNED runs are held to two cores
# (taskset -c 0,1), as on a small machine. Prints each run's time and
# failures, then a table of all; exits non-zero when any test failed.
# Usage: scripts/stress.sh [LOADED [PINNED [OUT_DIR]]]   (default: 10 2 build-stress)
set -euo pipefail
cd "$(dirname "$0")/.."
loaded=${1:-10} pinned=${2:-2} out=$(mkdir -p "${3:-build-stress}" && cd "${3:-build-stress}" && pwd)
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

load=()
stop_load() {
    for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
    load=()
}
trap stop_load EXIT
# A busy loop for each core this script may use (all of them, unless it is
# itself held to some with taskset).
start_load() {
    local i
    for i in $(seq "$(nproc)"); do
        bash -c 'while :; do :; done' &
        load+=($!)
    done
}

# run NAME [COMMAND_PREFIX...]: one build and ctest run; its log in OUT_DIR.
summary=()
failed_runs=0
run() {
    local name=$1; shift
    local tree=$out/$name home
    rm -rf "$tree"
    home=$(mktemp -d)
    local start=$SECONDS status=0
    HOME=$home "$@" bash -c '
        cmake -S . -B "$0" -DBUILD_TESTING=ON -DORDANEX_DESKTOP_TESTS=ON -DORDANEX_BUILD_BENCHMARKS=ON >/dev/null &&
        cmake --build "$0" -j"$(nproc)" >/dev/null &&
        ctest --test-dir "$0" --output-on-failure -j"$(nproc)"' "$tree" >"$out/$name.log" 2>&1 || status=$?
    local failures
    failures=$(sed -n '/The following tests FAILED:/,$p' "$out/$name.log" | grep -E '^\s+[0-9]+ - ' |
        sed -E 's/^\s+[0-9]+ - //' | tr '\n' ' ' || true)
    [ "$status" -eq 0 ] || [ -n "$failures" ] || failures="(the build or ctest failed: see $out/$name.log)"
    local line
    line=$(printf '%-10s %5d s  %s' "$name" $((SECONDS - start)) "${failures:-0 failures}")
    echo "$line"
    summary+=("$line")
    [ "$status" -eq 0 ] || failed_runs=$((failed_runs + 1))
    # The log stays; the tree, a gigabyte, goes.
    rm -rf "$tree" "$home"
}

for i in $(seq "$loaded"); do
    start_load
    run "loaded-$i"
    stop_load
done
for i in $(seq "$pinned"); do
    run "pinned-$i" taskset -c 0,1
done

echo "== the suite, $loaded runs under load and $pinned on two cores =="
printf '%s\n' "${summary[@]}"
echo "$failed_runs of $((loaded + pinned)) runs failed"
[ "$failed_runs" -eq 0 ]
