#!/bin/sh
# Installs what building, running and testing need on Debian 12, and nothing
# when it is all there already.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libcli11-dev
  googletest libgtest-dev libgmock-dev
  libbenchmark-dev zlib1g-dev libisal-dev rhash
  fonts-ipafont-gothic fonts-noto-cjk qt6-translations-l10n
  xvfb xauth xdotool x11-utils
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev
"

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
