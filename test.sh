#!/bin/sh
# Builds and tests, installing first what is missing (with apt-get).
#
#   ./test.sh          the release build, warnings as errors, and every test:
#                      the one a developer runs, a few minutes
#   ./test.sh --full   that, then what CI runs besides (.ci/run): the
#                      sources above the seam compiled for Windows, the build
#                      again under AddressSanitizer and
#                      UndefinedBehaviorSanitizer with every test, the
#                      threaded tests under ThreadSanitizer, each fuzz target
#                      for ZKZK_FUZZ_SECONDS (60 unless set), and a packager's
#                      Release build with Debian's flags, its tests, the
#                      Debian package and lintian
#
# Each tier reuses its build folders (build/...), so a second run only
# rebuilds what changed.
set -eu
cd "$(dirname "$0")"
case "${1:-}" in
  "") full=false ;;
  --full) full=true ;;
  *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac
jobs=$(nproc)
started=$(date +%s)
# stage NAME: what ran so far, and how long it took.
stage() { echo "== $1 ($(($(date +%s) - started)) s so far)"; }

if $full; then scripts/install-deps.sh --full; else scripts/install-deps.sh; fi
stage "packages installed"

# RelWithDebInfo is also what a build without CMAKE_BUILD_TYPE is.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKZK_WERROR=ON \
  -DZKZK_SANITIZE=OFF -DZKZK_BUILD_APP=ON -DZKZK_BUILD_TESTS=ON -DZKZK_BUILD_BENCH=OFF
cmake --build build/release -j "$jobs"
stage "release build"
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$jobs"
stage "release tests"
if ! $full; then
  echo "All tests passed. ./test.sh --full also runs what CI runs."
  exit 0
fi

# Everything above system/ compiles for Windows, syntax only: the seam is
# the one place the system shows. (zkzk-cli.exe itself, its tests and the
# round trips under wine: scripts/test-windows.sh.)
scripts/check-windows-syntax.sh build/release
stage "sources above the seam compiled for Windows"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZKZK_WERROR=ON \
  -DZKZK_SANITIZE=ON -DZKZK_BUILD_APP=ON -DZKZK_BUILD_TESTS=ON -DZKZK_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure --no-tests=error -j "$jobs"
stage "AddressSanitizer and UndefinedBehaviorSanitizer"

# The tests that run code on several threads at once carry the label
# "threads": the checksum engine's, the functions' that read with it (the
# block repair, the CRC list and its verification, the tags), each
# compared with one thread, the hand-over between a run's thread and the
# window's, and the window's own, whose runs work on a thread of their own.
# Qt's own threads are left out (tests/qt-thread-sanitizer.supp says why).
# The other tests are not built here.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKZK_WERROR=ON \
  -DZKZK_TSAN=ON -DZKZK_BUILD_APP=ON -DZKZK_BUILD_TESTS=ON -DZKZK_BUILD_BENCH=OFF
cmake --build build/tsan -j "$jobs" --target zk_tests_checksum zk_tests_threads
TSAN_OPTIONS="suppressions=$PWD/tests/qt-thread-sanitizer.supp" \
  ctest --test-dir build/tsan --output-on-failure --no-tests=error -j "$jobs" -L '^(checksum|threads)$'
stage "ThreadSanitizer"

cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKZK_WERROR=ON -DZKZK_SANITIZE=ON -DZKZK_BUILD_FUZZ=ON \
  -DZKZK_BUILD_APP=OFF -DZKZK_BUILD_TESTS=OFF -DZKZK_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target zk_fuzzers
scripts/run-fuzzers.sh build/fuzz "${ZKZK_FUZZ_SECONDS:-60}"
stage "fuzz targets"

# The one Release build: a packager's, with Debian's flags, the tests and the
# benchmarks (built so that they keep building; bench/README.md runs them).
# The package is made from it and checked with lintian.
scripts/build-package.sh build/package -DZKZK_WERROR=ON -DZKZK_BUILD_BENCH=ON
ctest --test-dir build/package --output-on-failure --no-tests=error -j "$jobs"
stage "Release build with Debian's flags, its tests, the package and lintian"
echo "All tests passed, also under the sanitizers and in the packager's build;" \
  "the fuzz targets found nothing; lintian passes the package."
