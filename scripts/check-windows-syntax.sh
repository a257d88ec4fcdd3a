#!/bin/sh
# Compiles every source above the seam for Windows, syntax only, with
# Debian's MinGW-w64 compiler: nothing in core, checksum, repair, crclist,
# crctag, fileutil, shell or cli may need more of the system than system/'s
# portable headers give, so that a Windows build needs only system/'s twins
# (x_windows.cpp beside x_posix.cpp). app/ is left out (Debian has no Qt for
# MinGW), and so is system/ itself, whose *_posix.cpp files are POSIX by
# design.
#   scripts/check-windows-syntax.sh BUILD_DIR
# BUILD_DIR is a configured build (its layer include folders, the generated
# headers and compile_commands.json, which gives each file the definitions
# and instruction-set options it is compiled with). CLI11, which the command
# line's parser needs, ISA-L, which sums the CRC-32, and OpenSSL and
# xxHash, which hash, are taken from their own folders alone: the rest of
# /usr/include is Linux's.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || { echo "$cxx is missing (g++-mingw-w64-x86-64-posix)" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "$build is no configured build" >&2; exit 1; }

libraries=$(mktemp -d)
trap 'rm -rf "$libraries"' EXIT
ln -s /usr/include/CLI "$libraries/CLI"
ln -s /usr/include/isa-l "$libraries/isa-l"
# OpenSSL's headers, with the configuration of the Linux build (its
# declarations are the same), and xxHash's one header.
mkdir "$libraries/openssl"
for header in /usr/include/openssl/* /usr/include/x86_64-linux-gnu/openssl/*; do
  ln -sf "$header" "$libraries/openssl/$(basename "$header")"
done
ln -s /usr/include/xxhash.h "$libraries/xxhash.h"
includes="-I$build/system/generated -I$libraries"
for layer in "$build"/layers/*; do includes="$includes -I$layer"; done

# The -D and -m options of a source's compile command.
options_of() {
  awk -v file="$1" '
    /"command":/ { command = $0 }
    /"file":/ && index($0, "\"" file "\"") { print command; exit }
  ' "$build/compile_commands.json" |
    tr ' ' '\n' | grep -E '^-(D|m)' | tr '\n' ' ' || true
}

failed=0
checked=0
for folder in core checksum repair crclist crctag fileutil shell cli; do
  for file in $(find "$src/$folder" -name '*.cpp' | LC_ALL=C sort); do
    checked=$((checked + 1))
    # shellcheck disable=SC2046
    if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra $(options_of "$file") $includes "$file"; then
      echo "for Windows: $file" >&2
      failed=$((failed + 1))
    fi
  done
done
echo "$checked sources compiled for Windows, $failed with errors"
[ "$failed" -eq 0 ]
