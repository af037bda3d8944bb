#pragma once

#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include <cstdint>

// Channel formats of vertex data: 4-byte floats, 2-byte halves, 1-byte colour components,
// 1-byte and 4-byte integers.
enum VertexChannelFormat : std::uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatUNorm8 = 2,
    kChannelFormatSInt8 = 3,
    kChannelFormatSInt32 = 4,
};

// Bytes of one component of the format.
constexpr std::uint32_t VertexChannelFormatBytes(std::uint8_t format)
{
    return format == kChannelFormatFloat || format == kChannelFormatSInt32 ? 4u
           : format == kChannelFormatFloat16                               ? 2u
                                                                           : 1u;
}

// Bytes of one channel of the given format and dimension.
constexpr std::uint32_t VertexChannelBytes(const ChannelInfo& channel)
{
    return VertexChannelFormatBytes(channel.format) * channel.dimension;
}

// One stream of interleaved vertices.
struct VertexStreamInfo
{
    std::uint32_t channelMask = 0;
    std::uint32_t offset = 0;
    std::uint32_t stride = 0;
};

// The description of one mesh's vertex data: where each channel lives, the streams, the data
// and its size, and the vertex count. Batching reads the channels of stream 0.
struct VertexDataDescription
{
    static constexpr int kStreamCount = 4;
    VertexChannelsInfo channels{};
    VertexStreamInfo streams[kStreamCount];
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::uint32_t vertexCount = 0;
};
