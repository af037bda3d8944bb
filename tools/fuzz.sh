#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time over its corpus.
# Usage: tools/fuzz.sh <name> [seconds] [extra libFuzzer flags...]
#   name: the target without its prefix, e.g. type_tree for tools/fuzz/fuzz_type_tree.cpp
# The seed corpus is tests/data/fuzz/<name>; new inputs go to build/fuzz/corpus/<name> and
# crashes to build/fuzz/crashes/<name> (copy a crash into the seed corpus once it is fixed,
# so the normal test suite replays it).
set -euo pipefail
cd "$(dirname "$0")/.."
name="${1:?usage: tools/fuzz.sh <name> [seconds]}"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
bash tools/setup.sh
source tools/env.sh
# Several targets may be fuzzed at once: their builds take turns in the one build folder.
mkdir -p build/fuzz
(
    flock 9
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target "fuzz_${name}"
) 9>build/fuzz/.build-lock
corpus="build/fuzz/corpus/${name}"
crashes="build/fuzz/crashes/${name}"
mkdir -p "$corpus" "$crashes"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
exec "./build/fuzz/tools/fuzz/fuzz_${name}" -max_total_time="$seconds" \
     -artifact_prefix="${crashes}/" "$@" "$corpus" "tests/data/fuzz/${name}"
