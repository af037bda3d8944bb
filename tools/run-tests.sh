#!/usr/bin/env bash
# Set up, build the test configuration (sanitizers on) and run the whole test suite.
# Extra arguments go to ctest (for example -R Memory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/env.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)" "$@"
