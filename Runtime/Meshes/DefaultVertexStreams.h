#pragma once

#include <cstdint>

class GfxDevice;
struct MeshBuffers;

// Which default buffer stands in for a missing normal or tangent: the packed byte form that
// mesh declarations read, or the float form.
enum class DefaultNormalStream : int
{
    kPackedBytes = 1,
    kFloats = 2,
};

// Appends the device's default streams for the channels a shader wants, the draw lacks and the
// device can fill in (graphics caps), sized for vertexCount vertices: one stream for the
// normal and the tangent, one for every other channel, ordered by the first channel that needs
// each, as the vertex declarations expect them. Stops when the four stream slots are full.
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, std::uint32_t vertexCount,
                             std::uint32_t wantedChannels, std::uint32_t availableChannels,
                             DefaultNormalStream normalStream = DefaultNormalStream::kPackedBytes);
