#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks and runs them: the listing, the text units and the
# input box on their own (Google Benchmark), the window on Qt's offscreen platform next to
# a plain Qt window, then a click against a click that does nothing and
# start-up against a plain Qt program on an X display of its own. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DORDANEX_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" -j"$(nproc)" --target bench_listing bench_text_units bench_edit bench_window bench_floor \
    bench_startup plain_program Ordanex
"$build_dir/bench/bench_listing"
"$build_dir/bench/bench_text_units"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_edit"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_window" "$@"
# A click against the floor, and start-up to the first mapped window against
# a plain Qt program, on a real (virtual) X display.
dbus-run-session -- bash scripts/on-xvfb.sh "$build_dir/bench/bench_floor"
dbus-run-session -- bash scripts/on-xvfb.sh "$build_dir/bench/bench_startup" \
    "$build_dir/ui/Ordanex" "$build_dir/bench/plain_program"
