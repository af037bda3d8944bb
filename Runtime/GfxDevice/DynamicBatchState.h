#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

// The device's open dynamic batch.
struct DynamicBatchState
{
    bool open = false;
    std::uint64_t startTicks = 0;
    std::uint32_t channelMask = 0;
    std::uint32_t streamChannelMask = 0;
    std::uint32_t vertexCapacity = 0;
    std::uint32_t indexCapacity = 0;
    std::uint32_t totalVertices = 0;
    std::uint32_t totalIndices = 0;
    std::uint32_t meshCount = 0;
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    std::uint32_t vertexStride = 0;
    VertexDeclaration* declaration = nullptr;
    DynamicVBOChunkHandle chunk;
    std::uint8_t* vertexWritePointer = nullptr;
    std::uint16_t* indexWritePointer = nullptr;
};
