#!/usr/bin/env bash
# Builds the Debian package out/vornelt_<version>_<arch>.deb: installs what packaging
# needs, builds the program with Debian's compiler and hardening flags (dpkg-buildflags)
# in build-deb/, lets CPack install it under /usr and compute its dependencies
# (dpkg-shlibdeps), then checks the package with lintian and its software-centre listing
# with appstreamcli (scripts/check-listing.sh).
# VORNELT_DEB_BUILD_DIR chooses the build folder (default: build-deb).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh package
build=${VORNELT_DEB_BUILD_DIR:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORNELT_TESTS=OFF -DVORNELT_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j2
mkdir -p out
(cd "$build" && cpack -G DEB -B "$root/out")
rm -rf out/_CPack_Packages
deb=$(ls out/vornelt_*.deb)
lintian --fail-on error "$deb"
bash scripts/check-listing.sh packaging/*.metainfo.xml
echo "package: $deb"
