#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the package's autopkgtest (debian/tests) as Debian's CI runs it on
# every upload: on the packages in PACKAGES_DIR (the .dsc and the .deb, as
# scripts/chroot-build.sh leaves them), in a clean testbed of RELEASE (a
# minimal system with apt, made with mmdebstrap and kept as a tarball in
# /var/cache/ordanex-chroots, unpacked afresh for each run), the tests run
# as a normal user of the testbed. autopkgtest installs each test's
# Depends from the release's archive, updated first (-U). Its log and
# artifacts land in OUT_DIR.
# Needs root, mmdebstrap and autopkgtest (CHROOT_PACKAGES and
# AUTOPKGTEST_PACKAGES in scripts/packages.sh).
# Usage: scripts/chroot-autopkgtest.sh RELEASE PACKAGES_DIR OUT_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 RELEASE PACKAGES_DIR OUT_DIR" >&2; exit 2; }
release=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
packages=$(cd "$2" && pwd)
out=$(mkdir -p "$3" && cd "$3" && pwd)
arch=$(dpkg --print-architecture)
cache=/var/cache/ordanex-chroots
source "$source_dir/scripts/packages.sh"
bash "$source_dir/scripts/deps.sh" "${CHROOT_PACKAGES[@]}" "${AUTOPKGTEST_PACKAGES[@]}"

# (dpkg-dev: autopkgtest unpacks the source package in the testbed;
# apt-utils: it makes a local archive there of the packages under test.)
include=dpkg-dev,apt-utils
# One tarball for each set of packages, so a change of them makes a new one.
tarball=$cache/$release-$arch-testbed-$(echo "$include" | sha256sum | cut -c1-12).tar
if [ ! -f "$tarball" ]; then
    mkdir -p "$cache"
    mmdebstrap --mode=root --variant=minbase --include="$include" "$release" "${tarball%.tar}.new.tar" \
        http://deb.debian.org/debian
    mv "${tarball%.tar}.new.tar" "$tarball"
fi

root=$(mktemp -d)
trap 'umount -R "$root/proc" "$root/dev" 2>/dev/null || true; rm -rf --one-file-system "$root"' EXIT
tar -xf "$tarball" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
chroot "$root" useradd --create-home tester
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"

dsc=$(ls "$packages"/ordanex_*.dsc)
deb=$(ls "$packages"/ordanex_*_"$arch".deb)
rm -rf "$out/autopkgtest"
status=0
# (The host's own Python, not one earlier on PATH.)
env PATH=/usr/sbin:/usr/bin:/sbin:/bin autopkgtest -U --user=tester --output-dir "$out/autopkgtest" \
    "$dsc" "$deb" -- chroot "$root" >"$out/autopkgtest.log" 2>&1 || status=$?
tail -n 30 "$out/autopkgtest.log"
if [ "$status" -ne 0 ]; then
    echo "$release: the autopkgtest failed (exit $status; see $out/autopkgtest.log)"
    exit 1
fi
echo "$release: the autopkgtest passed in a clean testbed, as a normal user"
