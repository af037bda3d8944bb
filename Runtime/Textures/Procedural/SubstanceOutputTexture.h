#pragma once

#include <cstddef>
#include <cstdint>

// One computed output as the substance kit hands it over: the pixels of every level (allocated
// through SubstanceKitAllocate and owned by whoever holds the record), the level-0 size, the
// kit's pixel format code, the channel order (kept, not interpreted) and the mip count (0: the
// full chain).
struct SubstanceOutputTexture
{
    void* pixels = nullptr;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t formatCode = 0;
    std::uint8_t channelOrder = 0;
    std::uint8_t mipCount = 0;
    std::uint8_t padding = 0;
};

// The allocator the kit's output buffers come from ("Substance" label, 16-byte aligned).
void* SubstanceKitAllocate(std::size_t size);
void SubstanceKitFree(void* pixels);

// The engine's texture format of a kit pixel format code: RGBA32 for 0, the compressed formats
// for 1, 7, 11 and 17; any other code logs an error (when asked) and is taken as RGBA32.
std::int32_t EngineFormatOfKitFormat(std::uint8_t code, bool logUnexpected);
