#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

class RenderNodeQueue;
class VertexDeclaration;

// What a node of geometry built every frame draws: a range of a streaming-buffer chunk of line
// vertices (position, colour, one texture coordinate; 24 bytes).
struct DynamicRenderNodeData
{
    DynamicVBOChunkHandle chunk;
    std::uint32_t vertexByteOffset = 0;
    std::uint32_t vertexCount = 0;
};

// The channels of line vertices, and the device's declaration of them.
std::uint32_t LineVertexChannelMask();
VertexDeclaration* LineVertexDeclaration();

// Draws the node's range of its chunk with the device's current state (world matrix included);
// nothing when the chunk was never filled.
void DrawDynamicRenderNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                           std::uint32_t channelMask, int subMeshIndex);
void DrawDynamicRenderNodeBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                                int count, std::uint32_t channelMask, int subMeshIndex);
