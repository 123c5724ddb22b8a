#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages the way a distribution does, with
# dpkg-buildpackage, from a clean copy of this tree (no build folders, no
# git) in OUT_DIR/ordanex; the .deb, .dsc, .changes and the rest land in
# OUT_DIR. Extra arguments go to dpkg-buildpackage (default: -us -uc, source
# and binary). DEB_BUILD_OPTIONS=nocheck leaves out the tests.
# Usage: scripts/package.sh OUT_DIR [DPKG_BUILDPACKAGE_ARGS...]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
[ $# -gt 0 ] || set -- -us -uc
rm -rf "$out/ordanex"
mkdir -p "$out/ordanex"
(cd "$source_dir" && tar --exclude='./build*' --exclude=./.git --exclude=./obj-* -cf - .) | tar -xf - -C "$out/ordanex"
# As many jobs as cores, or ORDANEX_PACKAGE_JOBS (a test that builds the
# package beside others takes its share only).
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${ORDANEX_PACKAGE_JOBS:-$(nproc)}"
(cd "$out/ordanex" && dpkg-buildpackage "$@")
