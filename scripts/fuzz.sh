#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and
# runs each for SECONDS (default 60) from its seed corpus, with every paint
# of every window checked against a full repaint. Inputs that fail
# are written to build-fuzz/artifacts/. Installs the Debian packages it needs.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
seconds=${1:-60}
build_dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DORDANEX_FUZZ=ON -DBUILD_TESTING=OFF \
    -DORDANEX_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDANEX_WARNINGS_AS_ERRORS=ON \
    -DORDANEX_PAINT_CHECK=ON
cmake --build "$build_dir" -j"$(nproc)" --target fuzz_str_to_int fuzz_click fuzz_memo_view

export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build_dir/artifacts"
for target in str_to_int click memo_view; do
    # New inputs go to a corpus in the build tree; the seeds stay as they are.
    corpus=$build_dir/corpus/$target
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds}s =="
    dictionary=()
    [ -f "fuzz/$target.dict" ] && dictionary=(-dict="fuzz/$target.dict")
    "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 "${dictionary[@]}" \
        -artifact_prefix="$build_dir/artifacts/$target-" "$corpus" "fuzz/corpus/$target" 2>&1 |
        grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' || { echo "fuzz_$target failed"; exit 1; }
done
