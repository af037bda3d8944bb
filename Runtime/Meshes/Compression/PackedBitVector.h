#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

// Bit-packed vectors: items stored back to back with no gaps from bit 0 of byte 0, each item's
// least significant bit first, each byte filled from its lowest bit upward.
//
// The unpackers decode only the items whose bits lie inside m_Data, whatever m_NumItems
// claims, and answer how many they decoded; stored data may be shorter than its count.

// Floats quantized between m_Start and m_Start + m_Range with m_BitSize bits (0 to 24).
struct PackedFloatVector
{
    std::uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::uint8_t m_BitSize = 0;
    dynamic_array<std::uint8_t> m_Data;

    // chunkCount chunks of itemsPerChunk floats, the chunks chunkStride bytes apart. With
    // adjustBitSize the bit size grows (or shrinks) by ceil(log2(range)).
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount,
                    int bitSize, bool adjustBitSize);
    // chunkCount -1 means every chunk of m_NumItems. Returns the number of items decoded.
    std::uint32_t UnpackFloats(float* destination, int itemsPerChunk, int chunkStride,
                               int firstItem, int chunkCount) const;
    // Items that both the count and the data hold.
    std::uint32_t AvailableItems() const;
};

// Unsigned integers of m_BitSize bits (0 to 32).
struct PackedIntVector
{
    std::uint32_t m_NumItems = 0;
    std::uint8_t m_BitSize = 0;
    dynamic_array<std::uint8_t> m_Data;

    void PackInts(const std::uint32_t* values, std::uint32_t count);
    // Fills destination[0 .. min(AvailableItems(), maxItems)) and returns that count.
    std::uint32_t UnpackInts(std::uint32_t* destination, std::uint32_t maxItems = 0xFFFFFFFFu) const;
    std::uint32_t AvailableItems() const;
};

// Unit quaternions (x, y, z, w) in 32 bits each: the index of the largest component and its
// sign in 3 bits, the other three components in 9, 10 and 10 bits.
struct PackedQuatVector
{
    std::uint32_t m_NumItems = 0;
    dynamic_array<std::uint8_t> m_Data;

    // quaternions holds 4 floats per quaternion.
    void PackQuats(const float* quaternions, std::uint32_t count);
    std::uint32_t UnpackQuats(float* destination) const;
    std::uint32_t AvailableItems() const;
};
