#!/usr/bin/env bash
# Build the run configuration and run one benchmark executable (or all with no argument).
# Usage: tools/run-bench.sh [bench-name] [google-benchmark flags...]
# A benchmark exits 1 when its subject or baseline gave a wrong result and 2 when it missed a
# target; run all, the script names those that did and exits non-zero when any did.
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
failed=()
for b in ./build/run/bench/bench_*; do
  [[ -x "$b" && -f "$b" ]] || continue
  status=0
  "$b" || status=$?
  ((status == 0)) || failed+=("$(basename "$b") (exit $status)")
done
if ((${#failed[@]})); then
  printf 'failed or missed a target: %s\n' "${failed[@]}"
  exit 1
fi
