#!/bin/sh
# Installs what is missing, builds everything with warnings as errors and runs
# every test; then builds again under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there too; then builds the
# fuzz targets with clang and runs each for a bounded time
# (ZKZK_FUZZ_SECONDS, 60 unless set).
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKZK_WERROR=ON \
  -DZKZK_SANITIZE=OFF -DZKZK_BUILD_APP=ON -DZKZK_BUILD_TESTS=ON -DZKZK_BUILD_BENCH=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZKZK_WERROR=ON \
  -DZKZK_SANITIZE=ON -DZKZK_BUILD_APP=ON -DZKZK_BUILD_TESTS=ON -DZKZK_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZKZK_WERROR=ON -DZKZK_SANITIZE=ON -DZKZK_BUILD_FUZZ=ON \
  -DZKZK_BUILD_APP=OFF -DZKZK_BUILD_TESTS=OFF -DZKZK_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target zk_fuzzers
scripts/run-fuzzers.sh build/fuzz "${ZKZK_FUZZ_SECONDS:-60}"
echo "All tests passed, also under the sanitizers, and the fuzz targets found nothing."
