#!/usr/bin/env bash
# Set up, build the run configuration and start the player on the bundled sample content.
# Arguments go to the player; without any, it makes its default run: 300 frames of a
# simulated 60 fps, headless (see velta-player --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/env.sh
cmake --preset run >/dev/null
cmake --build --preset run --target velta-player
exec ./build/run/Classes/velta-player "$@"
