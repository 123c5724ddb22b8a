#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package and runs its tests as a distribution's build
# machine does, in a clean chroot of RELEASE for ARCH: only the package's
# Build-Depends installed (mmdebstrap's buildd variant), built as a user of
# its own, without network. The chroot's tarball is made once and kept in
# /var/cache/ordanex-chroots; the packages, the build log and lintian's and
# appstreamcli's findings (both the chroot release's own) land in OUT_DIR.
# An ARCH this machine cannot run itself (arm64, s390x) is built and
# tested whole under QEMU's user-mode emulation, as Debian's porters do
# without the hardware: the chroot's every program runs emulated, with the
# tests' deadlines stretched by ORDANEX_TIME_SCALE (EMULATED_TIME_SCALE,
# 4 unless set).
# Needs root and mmdebstrap (CHROOT_PACKAGES in scripts/packages.sh); CI
# runs it for bookworm amd64, i386, arm64 and s390x and trixie amd64 and
# arm64.
# Usage: scripts/chroot-build.sh RELEASE ARCH OUT_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 RELEASE ARCH OUT_DIR" >&2; exit 2; }
release=$1 arch=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$3" && cd "$3" && pwd)
cache=/var/cache/ordanex-chroots
source "$source_dir/scripts/packages.sh"
bash "$source_dir/scripts/deps.sh" "${CHROOT_PACKAGES[@]}"

# What the build runs with: on a foreign ARCH, the emulator's settings too.
build_env=("DEB_BUILD_OPTIONS=parallel=$(nproc)")
case "$arch" in
amd64 | i386) ;;
*)
    bash "$source_dir/scripts/emulation.sh" "$arch"
    build_env+=("ORDANEX_TIME_SCALE=${EMULATED_TIME_SCALE:-4}")
    # Pointer authentication, which trixie's arm64 code is built to use,
    # is emulated slowly by QEMU's default algorithm: its own
    # implementation-defined one is as good a test of the code and keeps
    # the suite within its deadlines.
    [ "$arch" != arm64 ] || build_env+=("QEMU_CPU=max,pauth-impdef=on")
    ;;
esac

# The Build-Depends, names only (no versions, no build profiles).
build_depends=$(sed -n '/^Build-Depends:/,/^[^ ]/p' "$source_dir/debian/control" | sed '$d' \
    | sed 's/^Build-Depends://; s/([^)]*)//g; s/<[^>]*>//g' | tr ',' '\n' | tr -d ' ' | grep -v '^$' \
    | sed 's/^debhelper-compat$/debhelper/' | paste -sd, -)
# What checks the result: the release's own lintian and appstreamcli.
checkers=lintian,appstream

# One tarball for each set of packages, so a change of Build-Depends makes a new one.
tarball=$cache/$release-$arch-$(echo "$build_depends,$checkers" | sha256sum | cut -c1-12).tar
if [ ! -f "$tarball" ]; then
    mkdir -p "$cache"
    mmdebstrap --mode=root --variant=buildd --architectures="$arch" \
        --include="$build_depends,$checkers" "$release" "${tarball%.tar}.new.tar" http://deb.debian.org/debian
    mv "${tarball%.tar}.new.tar" "$tarball"
fi

root=$(mktemp -d)
# (--one-file-system: should an unmount fail, the host's /dev is left alone.)
trap 'umount -R "$root/proc" "$root/dev" 2>/dev/null || true; rm -rf --one-file-system "$root"' EXIT
tar -xf "$tarball" -C "$root"
mkdir -p "$root/build/ordanex"
(cd "$source_dir" && tar --exclude='./build*' --exclude=./.git --exclude=./obj-* -cf - .) | tar -xf - -C "$root/build/ordanex"
chroot "$root" useradd --create-home builder
chroot "$root" chown -R builder: /build
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"

status=0
# A network namespace of its own: nothing but a loopback that is down.
unshare --net chroot "$root" su builder -c \
    "cd /build/ordanex && env ${build_env[*]} dpkg-buildpackage -us -uc" \
    >"$out/build.log" 2>&1 || status=$?
cp "$root"/build/ordanex_* "$out/" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/build.log"
    echo "$release $arch: the package did not build or its tests failed (see $out/build.log)"
    exit 1
fi
grep -E '^[0-9]+% tests passed, 0 tests failed' "$out/build.log"

chroot "$root" su builder -c "lintian --pedantic /build/ordanex_*_$arch.changes" | tee "$out/lintian.log"
chroot "$root" appstreamcli validate --pedantic --no-net \
    /build/ordanex/data/org.ordanex.Ordanex.metainfo.xml | tee "$out/appstream.log"
if grep -qE '^[EW]:' "$out/lintian.log"; then
    echo "$release $arch: lintian found errors or warnings"
    exit 1
fi
echo "$release $arch: built and tested in a clean chroot, lintian and appstreamcli content"
