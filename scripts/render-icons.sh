#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon's PNGs from its SVG into data/icons/png/, after a change
# of the SVG. The build takes the PNGs as they are, so it needs no renderer.
# Usage: scripts/render-icons.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-data/icons/png}
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$out/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" -o "$out/${size}x${size}/org.ordanex.Ordanex.png" \
        data/icons/org.ordanex.Ordanex.svg
done
