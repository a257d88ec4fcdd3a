#!/bin/sh
# Installs what building, running and testing need on Debian 12, and nothing
# when it is all there already.
#   scripts/install-deps.sh          what ./run.sh and ./test.sh need
#   scripts/install-deps.sh --full   also what ./test.sh --full needs
#   scripts/install-deps.sh --windows  also what scripts/test-windows.sh needs
set -eu

# Compilers and build tools; gettext, which compiles the catalogs of po/
# into the programs and extracts their texts for the catalog tests; the
# libraries the programs and tests link (ISA-L for the CRC-32); a Japanese font and Qt's Japanese
# texts for the window; an X server and the tools that drive a real drag;
# the desktop's validators and what the manual pages are checked with; what
# CPack needs to make the Debian package (file and dpkg-shlibdeps find the
# programs' libraries); python3, which runs the command that adds the
# file manager actions to Thunar, tried by the desktop tests.
PACKAGES="
  build-essential cmake ninja-build pkg-config gettext
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libcli11-dev libisal-dev libssl-dev libxxhash-dev xxhash rhash
  googletest libgtest-dev libgmock-dev
  fonts-ipafont-gothic qt6-translations-l10n
  xvfb xauth xdotool x11-utils
  desktop-file-utils appstream shared-mime-info groff-base
  dpkg-dev file python3
"
# The fuzz targets (clang and its libFuzzer; llvm-symbolizer, for the stack
# of an input that breaks one), the benchmarks and their baselines (Google
# Benchmark, zlib, openssl's command; rhash comes with the base list, as
# the checksum files' peer tests check against it in both tiers), the
# other program the SFV tests check against (cksfv), lintian, and the
# MinGW-w64 compiler that checks the sources above the seam compile for
# Windows.
FULL_PACKAGES="
  clang libclang-rt-dev llvm
  libbenchmark-dev zlib1g-dev openssl cksfv
  lintian
  g++-mingw-w64-x86-64-posix
"

# --windows: what zkzk-cli.exe's build and tests need besides the base
# list (scripts/test-windows.sh): the MinGW-w64 compiler, nasm for ISA-L's
# kernels in it, dpkg-dev, whose apt-get source unpacks the libraries'
# Debian sources it is built with, wine to run its tests, zip to pack it.
WINDOWS_PACKAGES="
  g++-mingw-w64-x86-64-posix nasm dpkg-dev wine wine64 zip
"

case "${1:-}" in
  "") ;;
  --full) PACKAGES="$PACKAGES $FULL_PACKAGES" ;;
  --windows) PACKAGES="$PACKAGES $WINDOWS_PACKAGES" ;;
  *) echo "usage: $0 [--full | --windows]" >&2; exit 2 ;;
esac

# The Windows build compiles OpenSSL and ISA-L from Debian's own sources
# (scripts/build-windows-libraries.sh), which apt-get source fetches from
# the deb-src twin of each deb entry.
sources=/etc/apt/sources.list.d/zkzk-deb-src.sources
if [ "${1:-}" = --windows ] && ! [ -f "$sources" ] &&
  ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$sources" >/dev/null
  $SUDO apt-get update -q
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
