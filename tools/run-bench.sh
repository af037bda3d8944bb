#!/usr/bin/env bash
# Build the run configuration and run one benchmark executable (or all with no argument).
# Usage: tools/run-bench.sh [bench-name] [google-benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/env.sh
cmake --preset run >/dev/null
cmake --build --preset run
if (($#)); then
  name="$1"; shift
  exec ./build/run/bench/"$name" "$@"
fi
for b in ./build/run/bench/bench_*; do "$b"; done
