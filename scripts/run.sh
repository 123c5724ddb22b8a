#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Ordanex and starts it. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}"
cmake -S . -B build -DBUILD_TESTING=OFF -DORDANEX_BUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)"
exec ./build/ui/Ordanex "$@"
