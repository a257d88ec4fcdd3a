#!/bin/sh
# Packs zkzk-cli for Windows: zkzk-cli-VERSION-windows-x86_64.zip, holding
# zkzk-cli.exe (built alone, every library inside it), the licence, the
# licences of the libraries linked into it and a short README in English
# and Japanese, all texts with CR LF as Windows editors expect.
#   scripts/build-windows-zip.sh BUILD_DIR
# BUILD_DIR is the Windows build (scripts/test-windows.sh makes it, or
# cmake with cmake/mingw-w64-x86_64.cmake); the zip lands in it.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
exe="$build/cli/zkzk-cli.exe"
[ -f "$exe" ] || { echo "$exe is missing: build the Windows build first" >&2; exit 1; }
version=$(sed -n 's/^project(zkzk VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
# Every file dated the release's day, so that one build packs alike twice.
released=$(sed -n 's/^set(ZKZK_RELEASE_DATE \(.*\))/\1/p' "$root/CMakeLists.txt")
name="zkzk-cli-$version-windows-x86_64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

cp "$exe" "$stage/$name/"
x86_64-w64-mingw32-strip "$stage/$name/zkzk-cli.exe"
crlf "$root/LICENSE" "$stage/$name/LICENSE.txt"
crlf "$root/scripts/windows-readme.txt" "$stage/$name/README.txt"
licences="$root/build/windows-libraries/licenses"
if [ -d "$licences" ]; then
  mkdir "$stage/$name/licenses"
  for licence in "$licences"/*; do
    crlf "$licence" "$stage/$name/licenses/$(basename "$licence").txt"
  done
fi
rm -f "$build/$name.zip"
(cd "$stage" && TZ=UTC find "$name" -exec touch -d "$released 00:00:00" {} + &&
  TZ=UTC zip -qrX "$build/$name.zip" "$name")
echo "$build/$name.zip"
