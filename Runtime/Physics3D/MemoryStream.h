#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstdint>

// The byte stream that cooking writes into and kit meshes are read from: either over a
// caller's buffer (not owned, its capacity the caller's length) or over one of its own that
// grows as writes need.
class MemoryStream
{
public:
    MemoryStream(void* buffer, std::uint32_t capacity, MemLabelIdentifier label);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Appends the bytes, growing an owned buffer first when they do not fit; answers count.
    std::uint32_t Write(const void* source, std::uint32_t count);
    // Copies up to count bytes from the read position, bounded by the capacity.
    std::uint32_t Read(void* destination, std::uint32_t count);

    const std::uint8_t* GetData() const { return m_Buffer; }
    std::uint32_t GetWrittenSize() const { return m_WrittenSize; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    std::uint32_t GetReadPosition() const { return m_ReadPosition; }
    void Rewind() { m_ReadPosition = 0; }

private:
    void Grow(std::uint32_t count);

    bool m_OwnsBuffer;
    MemLabelIdentifier m_Label;
    std::uint32_t m_ReadPosition = 0;
    std::uint32_t m_WrittenSize = 0;
    std::uint32_t m_Capacity;
    std::uint8_t* m_Buffer;
};
