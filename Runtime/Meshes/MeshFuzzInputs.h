#pragma once

#include <cstddef>
#include <cstdint>

// The entry point of the fuzz target for stored meshes (with their compressed blocks and packed
// bit vectors), shared with the test that replays its corpus under the sanitizers.
enum class MeshFuzzResult
{
    kBroken = 0,  // a promise was broken: the caller aborts
    kRead = 1,    // the mesh was read with vertices and device buffers
    kRefused = 2, // the mesh was read without anything to draw, safely
};

// Reads the bytes as a stored mesh (plain byte order, then swapped), then lists its triangles,
// recomputes its bounds, uploads it to the current device and writes it again. Needs the
// object model with the mesh classes and a device.
MeshFuzzResult ReadMeshFuzzInput(const std::uint8_t* data, std::size_t size);
