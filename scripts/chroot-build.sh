#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package and runs its tests as a distribution's build
# machine does, in a clean chroot of RELEASE for ARCH: only the package's
# Build-Depends installed (mmdebstrap's buildd variant), built as a user of
# its own, without network. The chroot's tarball is made once and kept in
# /var/cache/ordanex-chroots; the packages, the build log and lintian's and
# appstreamcli's findings (both the chroot release's own) land in OUT_DIR.
# An ARCH this machine cannot run itself (arm64, s390x) is built with
# Debian's cross toolchain, the same GCC release and the same build flags
# as ARCH's own build machines use, and every test then runs on ARCH under
# QEMU's user-mode emulation, its deadlines stretched by ORDANEX_TIME_SCALE
# (EMULATED_TIME_SCALE, 4 unless set); with FOREIGN_BUILD=native the
# chroot is ARCH's own and every program in it runs emulated, as Debian's
# porters build without the hardware, the compiler too (three times the
# CPU time).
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
build=(dpkg-buildpackage -us -uc)
native_arch=$(dpkg --print-architecture)
mode=native
case "$arch" in
"$native_arch" | i386) ;;
*)
    mode=${FOREIGN_BUILD:-cross}
    [ "$mode" = cross ] || [ "$mode" = native ] || { echo "FOREIGN_BUILD is cross or native, not $mode" >&2; exit 2; }
    bash "$source_dir/scripts/emulation.sh" "$arch"
    build_env+=("ORDANEX_TIME_SCALE=${EMULATED_TIME_SCALE:-4}")
    # Pointer authentication, which trixie's arm64 code is built to use,
    # is emulated slowly by QEMU's default algorithm: its own
    # implementation-defined one is as good a test of the code and keeps
    # the suite within its deadlines.
    [ "$arch" != arm64 ] || build_env+=("QEMU_CPU=max,pauth-impdef=on")
    [ "$mode" != cross ] || build=(dpkg-buildpackage -a "$arch" -Pcross -us -uc)
    ;;
esac

# The Build-Depends, names only (no versions, no build profiles).
build_depends=$(sed -n '/^Build-Depends:/,/^[^ ]/p' "$source_dir/debian/control" | sed '$d' \
    | sed 's/^Build-Depends://; s/([^)]*)//g; s/<[^>]*>//g' | tr ',' '\n' | tr -d ' ' | grep -v '^$' \
    | sed 's/^debhelper-compat$/debhelper/' | paste -sd, -)
# What checks the result: the release's own lintian and appstreamcli.
checkers=lintian,appstream

# One tarball for each set of packages, so a change of Build-Depends makes a new one.
key=$(echo "$build_depends,$checkers" | sha256sum | cut -c1-12)
if [ "$mode" = cross ]; then
    # This machine's own chroot with ARCH's packages beside it: the
    # Build-Depends as a cross build takes them (the tools this machine's,
    # the libraries ARCH's), resolved by apt from debian/control.
    tarball=$cache/$release-$native_arch-cross-$arch-$key.tar
    make_chroot=(--architectures="$native_arch,$arch" --include="crossbuild-essential-$arch,$checkers"
        --customize-hook='mkdir -p "$1/tmp/ordanex/debian"'
        --customize-hook="copy-in $source_dir/debian/control /tmp/ordanex/debian"
        --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -a $arch -Pcross /tmp/ordanex"
        --customize-hook='rm -rf "$1/tmp/ordanex"')
else
    tarball=$cache/$release-$arch-$key.tar
    make_chroot=(--architectures="$arch" --include="$build_depends,$checkers")
fi
if [ ! -f "$tarball" ]; then
    mkdir -p "$cache"
    mmdebstrap --mode=root --variant=buildd "${make_chroot[@]}" \
        "$release" "${tarball%.tar}.new.tar" http://deb.debian.org/debian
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
    "cd /build/ordanex && env ${build_env[*]} ${build[*]}" \
    >"$out/build.log" 2>&1 || status=$?
cp "$root"/build/ordanex_* "$out/" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/build.log"
    echo "$release $arch: the package did not build or its tests failed (see $out/build.log)"
    exit 1
fi
grep -E '^[0-9]+% tests passed, 0 tests failed' "$out/build.log"
if [ "$mode" = cross ]; then
    # The tests that passed were ARCH's programs, not this machine's (the
    # chroot's own /bin/true is this machine's).
    file -b "$root"/build/ordanex/obj-*/tests/core/test_core | tee "$out/test-programs.txt"
    if [ "$(cut -d, -f2 "$out/test-programs.txt")" = "$(file -b -L "$root/bin/true" | cut -d, -f2)" ]; then
        echo "$release $arch: the tests were not $arch's"
        exit 1
    fi
fi

chroot "$root" su builder -c "lintian --pedantic /build/ordanex_*_$arch.changes" | tee "$out/lintian.log"
chroot "$root" appstreamcli validate --pedantic --no-net \
    /build/ordanex/data/org.ordanex.Ordanex.metainfo.xml | tee "$out/appstream.log"
if grep -qE '^[EW]:' "$out/lintian.log"; then
    echo "$release $arch: lintian found errors or warnings"
    exit 1
fi
if [ "$mode" = cross ]; then
    echo "$release $arch: cross-built in a clean chroot, tested under emulation, lintian and appstreamcli content"
else
    echo "$release $arch: built and tested in a clean chroot, lintian and appstreamcli content"
fi
