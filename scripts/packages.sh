# SPDX-License-Identifier: MIT
# The Debian packages each kind of work needs; sourced by the other scripts.
# shellcheck disable=SC2034
BUILD_PACKAGES=(cmake make g++ pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev libdbus-1-dev dpkg-dev)
RUNTIME_PACKAGES=(libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-crosextra-carlito)
# What dpkg-buildpackage needs beside the build packages, and reprotest's tools.
PACKAGING_PACKAGES=(debhelper fakeroot libgtest-dev fonts-dejavu-core lintian)
REPROTEST_PACKAGES=(reprotest disorderfs faketime diffoscope-minimal)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev
    xvfb openbox xdotool xclip x11-utils imagemagick dbus-daemon at-spi2-core python3-pyatspi
    desktop-file-utils appstream file lintian librsvg2-bin debhelper fakeroot
    orca speech-dispatcher speech-dispatcher-espeak-ng fonts-dejavu-core weston libxcb1-dev
    qt6-translations-l10n)
FUZZ_PACKAGES=(clang libclang-rt-dev)
AUTOPKGTEST_PACKAGES=(autopkgtest)
# Clean chroots of other releases and architectures, and a cross build.
CHROOT_PACKAGES=(mmdebstrap arch-test)
CROSS_PACKAGES=(qemu-user-static googletest file)
# Other architectures' programs run here under emulation.
EMULATION_PACKAGES=(qemu-user-static binfmt-support arch-test file)
