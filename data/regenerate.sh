#!/usr/bin/env bash
# Writes the sample content of this folder from its readable sources in sources/: each
# sources/<name>.json becomes the serialized file <name>. Usage: data/regenerate.sh [writer]
# (default: the writer of the run build, built first when missing).
set -euo pipefail
if [ $# -ge 1 ]; then
    writer="$(realpath "$1")"
fi
cd "$(dirname "$0")"
if [ $# -eq 0 ]; then
    writer="$(realpath ../build/run/tools/serialized-file-writer/velta-serialized-file-writer)"
    (cd .. && source tools/env.sh && cmake --preset run >/dev/null &&
        cmake --build --preset run --target velta-serialized-file-writer)
fi
for source in sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "$name"
    echo "wrote $name"
done
# The physics sample: its own player data, beside the main sample's.
for source in physics/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "physics/$name"
    echo "wrote physics/$name"
done
