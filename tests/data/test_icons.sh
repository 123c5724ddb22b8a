#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The PNGs the tree keeps are the SVG's: rendered anew here, byte for byte
# the same. Skipped (77) where no SVG renderer is installed.
# Usage: test_icons.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
command -v rsvg-convert >/dev/null || { echo "skipped: rsvg-convert is not installed"; exit 77; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$source_dir/scripts/render-icons.sh" "$fresh"
passed=0
failed=0
for size in 16 24 32 48 64 128 256; do
    png=${size}x${size}/org.ordanex.Ordanex.png
    if cmp -s "$fresh/$png" "$source_dir/data/icons/png/$png"; then
        passed=$((passed + 1)); echo "PASS  the ${size}x${size} icon is the SVG's"
    else
        failed=$((failed + 1)); echo "FAIL  the ${size}x${size} icon differs from the SVG (run scripts/render-icons.sh)"
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
