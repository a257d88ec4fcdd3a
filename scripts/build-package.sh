#!/bin/sh
# Builds the Debian package the way Debian builds its own and checks it:
# a Release build with Debian's compiler and linker flags (dpkg-buildflags:
# hardening, fortified C library calls), the package made by CPack, then
# lintian, which must report no error or warning beyond the overrides the
# package carries (packaging/lintian-overrides, each with its reason).
#
#   scripts/build-package.sh BUILD_DIR [CMAKE_OPTION...]
#
# The package lands in BUILD_DIR as zkzk_VERSION_ARCH.deb. A BUILD_DIR
# configured before keeps its options; the flags are set again every time.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [CMAKE_OPTION...]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
shift

# dpkg-buildflags maps the source folder to "." in the debug information,
# as it does when it runs from there in a package build. All of its
# hardening, as a package opts into with hardening=+all: binding every symbol
# at start-up too (-z now), so that the relocations can be made read-only.
cd "$root"
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags join the compilers'.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" "$@"
cmake --build "$build" -j "$(nproc)"

rm -f "$build"/zkzk_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/zkzk_*.deb)
# Errors and warnings fail; information and pedantic remarks only show.
lintian --fail-on error,warning --display-info --pedantic "$deb"
echo "lintian: no error or warning in $deb"
