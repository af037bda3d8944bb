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
        cmake --build --preset run --target velta-serialized-file-writer velta-shader-writer \
            velta-builtin-resources-writer)
fi
shader_writer="$(dirname "$writer")/../shader-writer/velta-shader-writer"
builtin_writer="$(dirname "$writer")/../builtin-resources-writer/velta-builtin-resources-writer"
for source in sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "$name"
    echo "wrote $name"
done
# The sample shaders, one file of them, from the sources in name order.
"$shader_writer" shaders.assets $(ls sources/shaders/*.json | LC_ALL=C sort)
echo "wrote shaders.assets"
# The built-in resources (the engine's own shaders and meshes, found by name), beside the data.
"$builtin_writer" builtin/sources/builtin-resources.json "velta default resources"
echo "wrote velta default resources"
# The physics sample: its own player data, beside the main sample's.
for source in physics/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "physics/$name"
    echo "wrote physics/$name"
done
# The renderer sample: mesh renderers of the four sample meshes and sprite renderers drawn
# simple, sliced, tiled, mirrored and tinted and in a sorting group, with its own player data.
for source in render/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "render/$name"
    echo "wrote render/$name"
done

# The effects sample: a skinned quad of four bones and one blend shape, a line, a trail moved
# along its path, a billboard, a LOD group of three levels and a procedural material with two
# outputs, with its own player data.
for source in effects/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "effects/$name"
    echo "wrote effects/$name"
done

# The 2D physics sample: a box dropped onto an edge collider, with its own player data.
for source in physics2d/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "physics2d/$name"
    echo "wrote physics2d/$name"
done

# The camera sample: a perspective camera and an orthographic overlay camera over opaque and
# transparent objects, with its own player data and its shaders; the main camera's script
# tints the left quarter of its image.
for source in cameras/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "cameras/$name"
    echo "wrote cameras/$name"
done
"$shader_writer" cameras/shaders.assets sources/shaders/unlit-colour.json \
    sources/shaders/transparent.json sources/shaders/unlit-texture.json \
    cameras/sources/shaders/skybox-gradient.json cameras/sources/shaders/lit-shadowed.json \
    cameras/sources/shaders/flare.json cameras/sources/shaders/screen-tint.json
echo "wrote cameras/shaders.assets"

# The canvas sample: a camera and an overlay canvas with a canvas group and two image
# renderers, with its own player data.
for source in ui/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "ui/$name"
    echo "wrote ui/$name"
done

# The animator sample: a character whose controller blends idle, walk and run on "Speed" and
# plays a wave on the trigger "Wave", with an override controller and the clips; and its own
# player data, whose scene's character starts in Idle with "Speed" at 1 and so runs.
for source in animator/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "animator/$name"
    echo "wrote animator/$name"
done

# The text sample: an overlay canvas with plain, rich, wrapped and best-fit texts, a camera
# canvas text, a TextMesh, a GUIText and an immediate-mode GUI with a label, a button and a
# window, with its own player data; the built-in resources are those beside the main sample.
for source in gui/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "gui/$name"
    echo "wrote gui/$name"
done

# The humanoid sample: two characters of other proportions, each a joint hierarchy with a human
# avatar built from its bone names, walking one muscle clip; the first moves by its root motion.
for source in humanoid/sources/*.json; do
    name="$(basename "$source" .json)"
    "$writer" "$source" "humanoid/$name"
    echo "wrote humanoid/$name"
done
