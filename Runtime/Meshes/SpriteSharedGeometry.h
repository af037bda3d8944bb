#pragma once

#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <cstdint>

// The geometry that the instances of one sprite share: the vertex layout with its streams,
// the vertices and the 16-bit indices.
struct SpriteSharedGeometry
{
    VertexChannelsInfo channels{};
    VertexStreamInfo streams[VertexDataDescription::kStreamCount];
    bool floatAligned = true; // VertexChannelsInfo::IsFloatAligned of the layout
    const std::uint8_t* vertexData = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t vertexDataSize = 0;
    const std::uint16_t* indices = nullptr;
    std::uint32_t indexBytes = 0;

    // Sets the layout and keeps its alignment answer beside it.
    void SetLayout(const VertexChannelsInfo& layout,
                   const VertexStreamInfo (&layoutStreams)[VertexDataDescription::kStreamCount]);
};
