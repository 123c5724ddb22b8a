#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Ordanex with its tests and runs every test. Installs the Debian
# packages it needs first. BUILD_DIR and CMAKE_ARGS choose another build,
# CTEST_ARGS which tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_dir=${BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -DBUILD_TESTING=ON -DORDANEX_DESKTOP_TESTS=ON -DORDANEX_BUILD_BENCHMARKS=ON ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j"$(nproc)"
# shellcheck disable=SC2086
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
