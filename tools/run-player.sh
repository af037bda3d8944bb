#!/usr/bin/env bash
# Set up, build the run configuration and start the player on the bundled sample content.
# Extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/env.sh
cmake --preset run >/dev/null
cmake --build --preset run --target velta-player
exec ./build/run/Classes/velta-player "$@"
