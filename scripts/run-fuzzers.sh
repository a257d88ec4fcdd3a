#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time, one after the
# other, each from its seeds in fuzz/corpus/<target>/.
#
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...] [-- LIBFUZZER_OPTION...]
#
# BUILD_DIR is a build configured with -DZKZK_BUILD_FUZZ=ON (see README.md);
# without TARGETs every target in BUILD_DIR/fuzzers runs. The inputs a run
# finds go to a scratch folder, so the seeds in the repository stay as they
# are; an input that crashes a target is kept in BUILD_DIR/fuzz-findings/
# and ends the script with a failure.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR SECONDS [TARGET...] [-- OPTION...]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2

targets=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  targets="$targets $1"
  shift
done
[ $# -gt 0 ] && shift  # the "--"
if [ -z "$targets" ]; then
  for fuzzer in "$build"/fuzzers/*; do targets="$targets $(basename "$fuzzer")"; done
fi

findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for name in $targets; do
  seeds="$root/fuzz/corpus/$name"
  mkdir -p "$scratch/$name"
  echo "== $name: ${seconds}s"
  # -timeout: one input that takes this long is a finding of its own.
  if [ -d "$seeds" ]; then
    "$build/fuzzers/$name" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$@" "$scratch/$name" "$seeds"
  else
    "$build/fuzzers/$name" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$@" "$scratch/$name"
  fi
done
