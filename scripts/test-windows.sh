#!/bin/sh
# Builds zkzk-cli.exe and the tests below the window for Windows, with
# Debian's MinGW-w64 compiler, and runs them under wine: the tests of every
# library and the round trips between the two builds
# (scripts/windows-round-trips.sh, against LINUX_CLI).
#   scripts/test-windows.sh BUILD_DIR LINUX_CLI
# The libraries built for Windows (scripts/build-windows-libraries.sh) and
# wine's prefix are kept in build/, so a second run only rebuilds what
# changed.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR LINUX_CLI" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
linux_cli=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
libraries="$root/build/windows-libraries"
jobs=$(nproc)

"$root/scripts/install-deps.sh" --windows
"$root/scripts/build-windows-libraries.sh" "$libraries"
# One prefix, made before the tests run side by side: two first runs of
# wine at once would both make it.
WINEPREFIX="$root/build/wine-prefix"
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
[ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DZKZK_WINDOWS_LIBRARIES="$libraries" -DCMAKE_BUILD_TYPE=Release -DZKZK_WERROR=ON \
  -DZKZK_BUILD_APP=OFF -DZKZK_BUILD_TESTS=ON -DZKZK_BUILD_BENCH=OFF -DZKZK_LINUX_CLI="$linux_cli"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
