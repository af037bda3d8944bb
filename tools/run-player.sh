#!/usr/bin/env bash
# Set up, build the run configuration and start the player on the bundled sample content.
# Arguments go to the player; without any, it runs five seconds of 60 fps frames headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/env.sh
cmake --preset run >/dev/null
cmake --build --preset run --target velta-player
if [ $# -eq 0 ]; then
    set -- --headless --frames 300 --frame-time 0.0166667
fi
exec ./build/run/Classes/velta-player "$@"
