#pragma once

#include <cstdint>

// The one contiguous CPU copy of the texels of an array, cube-array or 3D texture: 32-byte
// aligned memory of the "Texture" label, or nothing.
class TexelBuffer
{
public:
    TexelBuffer() = default;
    ~TexelBuffer() { Free(); }
    TexelBuffer(const TexelBuffer&) = delete;
    TexelBuffer& operator=(const TexelBuffer&) = delete;

    // A new buffer of size bytes, every byte set to fill; null when out of memory.
    static std::uint8_t* AllocateFilled(std::uint64_t size, int fill);
    static void FreeMemory(std::uint8_t* memory);

    // Takes over memory from AllocateFilled, freeing the previous buffer.
    void Adopt(std::uint8_t* memory);
    void Free();
    std::uint8_t* Data() const { return m_Data; }
    bool Empty() const { return m_Data == nullptr; }

private:
    std::uint8_t* m_Data = nullptr;
};
