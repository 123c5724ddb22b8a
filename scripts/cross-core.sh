#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the listing, which needs no Qt, with its tests for s390x
# (big-endian and 64-bit, where amd64 and i386 are both little-endian)
# with Debian's cross compiler, and runs the tests under QEMU's user-mode
# emulation. GoogleTest is built from the
# source Debian ships, with the same compiler.
# Usage: scripts/cross-core.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(mkdir -p "${1:-build-cross-s390x}" && cd "${1:-build-cross-s390x}" && pwd)
triplet=s390x-linux-gnu
source scripts/packages.sh
bash scripts/deps.sh "g++-$triplet" "${CROSS_PACKAGES[@]}" cmake

cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=s390x
    -DCMAKE_CXX_COMPILER="$triplet-g++" -DCMAKE_C_COMPILER="$triplet-gcc"
    -DCMAKE_CROSSCOMPILING_EMULATOR="qemu-s390x-static;-L;/usr/$triplet")

cmake -S /usr/src/googletest -B "$build/googletest" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$build/googletest-install" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
cmake --build "$build/googletest" -j"$(nproc)"
cmake --install "$build/googletest"

cmake -S . -B "$build/ordanex" "${cross[@]}" -DORDANEX_CORE_ONLY=ON -DBUILD_TESTING=ON \
    -DORDANEX_WARNINGS_AS_ERRORS=ON -DCMAKE_PREFIX_PATH="$build/googletest-install"
cmake --build "$build/ordanex" -j"$(nproc)"
# The test binary is the target's, not the build machine's.
file "$build/ordanex/tests/core/test_core" | grep "MSB .*S/390"
ctest --test-dir "$build/ordanex" --output-on-failure -j"$(nproc)"
