#pragma once

#include <cstdint>

inline constexpr uint16_t kBlockCompressionMask = 0x3f;
// One compressed stream, decoded from its first byte onward by a decoder that keeps state.
inline constexpr uint16_t kBlockStreamed = 0x40;

// One entry of the block table: a piece of the logical stream and how it is stored.
struct ArchiveStorageBlock
{
    uint32_t m_UncompressedSize;
    uint32_t m_CompressedSize;
    uint16_t m_Flags;

    uint32_t CompressionType() const { return m_Flags & kBlockCompressionMask; }
    bool IsStreamed() const { return (m_Flags & kBlockStreamed) != 0; }
};
