#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes this machine run ARCH's programs under QEMU's user-mode emulation:
# the kernel's binfmt_misc table mounted (a container may start without
# it) and QEMU's entry for ARCH in it, registered with the F flag that
# Debian's qemu-user-static uses, so that the emulator is found from
# inside a chroot too. Checked with arch-test. Needs root.
# Usage: scripts/emulation.sh ARCH
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 ARCH" >&2; exit 2; }
arch=$1
source "$(dirname "$0")/packages.sh"
bash "$(dirname "$0")/deps.sh" "${EMULATION_PACKAGES[@]}"

table=/proc/sys/fs/binfmt_misc
[ -e "$table/register" ] || mount -t binfmt_misc binfmt_misc "$table"
case "$arch" in
arm64) cpu=aarch64 ;;
ppc64el) cpu=ppc64le ;;
*) cpu=$arch ;;
esac
[ -e "$table/qemu-$cpu" ] || update-binfmts --import "qemu-$cpu"
update-binfmts --enable "qemu-$cpu" 2>/dev/null || true
arch-test "$arch"
