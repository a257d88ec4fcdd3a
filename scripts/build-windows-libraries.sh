#!/bin/sh
# Builds the libraries that zkzk-cli.exe and its tests link, for Windows,
# with Debian's MinGW-w64 compiler, into PREFIX: static, so that the .exe
# runs alone. Debian has no MinGW builds of them, so each comes from
# Debian's own sources:
#   OpenSSL's libcrypto (the hashes)      apt-get source openssl
#   ISA-L (the CRC-32)                    apt-get source libisal
#   GoogleTest and GoogleMock             /usr/src/googletest (googletest)
#   xxHash                                its one header, /usr/include/xxhash.h
#   CLI11                                 header-only, /usr/include/CLI
# Once built, PREFIX is kept: a second run finds the stamp and does nothing
# (the full tier builds them once, a few minutes on two cores).
#   scripts/build-windows-libraries.sh PREFIX
set -eu
[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
stamp="$prefix/.built-$(cat "$0" "$src/cmake/mingw-w64-x86_64.cmake" | md5sum | cut -c1-12)"
[ -f "$stamp" ] && exit 0
host=x86_64-w64-mingw32
jobs=$(nproc)
work="$prefix/work"
rm -rf "$work"
mkdir -p "$work" "$prefix/include" "$prefix/lib" "$prefix/downloads"

# The Debian source package PACKAGE unpacked into $work/PACKAGE: the
# candidate version, else the newest of the others that the mirror still
# has. Downloads are kept beside the prefix.
unpack() {
  package=$1
  (
    cd "$prefix/downloads"
    if ! ls ./*.dsc 2>/dev/null | grep -q "/${package}_"; then
      fetched=false
      for version in "" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
        if apt-get source --download-only "$package${version:+=$version}" >/dev/null 2>&1; then
          fetched=true
          break
        fi
      done
      $fetched || { echo "apt-get source $package failed (deb-src missing?)" >&2; exit 1; }
    fi
    dsc=$(ls ./"${package}"_*.dsc | sort -V | tail -n 1)
    dpkg-source --no-check -x "$dsc" "$work/$package" >/dev/null
  )
}

# The licence of what the .exe holds, for the zip beside it
# (scripts/build-windows-zip.sh): FILE of the source package PACKAGE, or a
# Debian copyright file, as NAME.
mkdir -p "$prefix/licenses"
licence() {
  [ -f "$prefix/licenses/$3" ] && return
  case "$2" in
    /*) cp "$2" "$prefix/licenses/$3" ;;
    *)
      [ -d "$work/$1" ] || unpack "$1"
      cp "$work/$1/$2" "$prefix/licenses/$3"
      ;;
  esac
}

# Each library is built once; a run cut short goes on with the next one
# missing.
# ISA-L: its own Makefile knows MinGW; nasm assembles the kernels.
if ! [ -f "$prefix/lib/libisal.a" ]; then
  unpack libisal
  make -C "$work/libisal" -f Makefile.unx -j "$jobs" arch=mingw AS=nasm lib >/dev/null 2>&1
  mkdir -p "$prefix/include/isa-l"
  cp "$work/libisal/include/"*.h "$prefix/include/isa-l/"
  cp "$work/libisal/bin/isa-l.a" "$prefix/lib/libisal.a"
  echo "ISA-L built"
fi
licence libisal LICENSE isa-l

# OpenSSL: libcrypto alone, static, without what reaching files, modules or
# the network would need.
if ! [ -f "$prefix/lib/libcrypto.a" ]; then
  unpack openssl
  (
    cd "$work/openssl"
    ./Configure mingw64 --cross-compile-prefix="$host-" --prefix="$prefix" --libdir=lib \
      no-shared no-module no-dso no-engine no-tests no-ui-console no-ssl no-tls no-dtls \
      no-sock no-legacy >/dev/null
    make -j "$jobs" build_generated >/dev/null
    make -j "$jobs" libcrypto.a >/dev/null
    cp libcrypto.a "$prefix/lib/"
    cp -r include/openssl "$prefix/include/"
  )
  echo "OpenSSL's libcrypto built"
fi
licence openssl LICENSE.txt openssl

# xxHash: the header's own implementation, compiled once.
cp /usr/include/xxhash.h "$prefix/include/"
printf '#define XXH_STATIC_LINKING_ONLY\n#define XXH_IMPLEMENTATION\n#include "xxhash.h"\n' \
  >"$work/xxhash.c"
"$host-gcc" -O2 -c -I"$prefix/include" "$work/xxhash.c" -o "$work/xxhash.o"
"$host-ar" rcs "$prefix/lib/libxxhash.a" "$work/xxhash.o"
licence libxxhash-dev /usr/share/doc/libxxhash-dev/copyright xxhash

# CLI11: its headers and its package file, which finds them beside itself.
rm -rf "$prefix/include/CLI" "$prefix/share/cmake/CLI11"
cp -r /usr/include/CLI "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
licence libcli11-dev /usr/share/doc/libcli11-dev/copyright cli11
# The C and C++ runtimes and the threads of MinGW-w64, linked in as well.
licence mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64

# GoogleTest and GoogleMock.
cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build "$work/googletest" -j "$jobs" >/dev/null
cmake --install "$work/googletest" >/dev/null
echo "GoogleTest built"

rm -rf "$work"
touch "$stamp"
