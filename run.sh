#!/bin/sh
# Installs what is missing, builds both front ends and starts the window.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKZK_SANITIZE=OFF -DZKZK_BUILD_APP=ON
cmake --build build/release --target zkzk zkzk-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the window under Xvfb (stop it with Ctrl-C)." >&2
  exec xvfb-run -a build/release/app/zkzk "$@"
fi
exec build/release/app/zkzk "$@"
