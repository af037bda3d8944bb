#pragma once

#include <cstdint>

// One vertex channel of a layout: where it lives and what it holds. A dimension of 0 means
// the channel is absent; absent channels are all zero so that equal layouts are equal bytes.
struct ChannelInfo
{
    std::uint8_t stream = 0;
    std::uint8_t offset = 0;
    std::uint8_t format = 0;
    std::uint8_t dimension = 0;
};

// The eight channels of a vertex layout in channel order: 0 position, 1 normal, 2 colour,
// 3 to 6 texture coordinates 0 to 3, 7 tangent. 32 bytes, compared as raw bytes.
struct VertexChannelsInfo
{
    static constexpr int kChannelCount = 8;
    ChannelInfo channels[kChannelCount];

    // True when position, normal and tangent are absent or 32-bit floats and the texture
    // coordinates together take a whole number of 4-byte words; an empty layout is aligned.
    bool IsFloatAligned() const;
};
static_assert(sizeof(VertexChannelsInfo) == 32);
