#pragma once

#include "Runtime/Serialization/ByteSwap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reads the metadata block of a serialized file in place. Every read is checked against the
// block's end; the first read that does not fit fails the cursor, and all later reads fail
// too, so a parse can read on and test Failed() once.
class MetadataCursor
{
public:
    MetadataCursor(const std::uint8_t* begin, const std::uint8_t* end, bool swap)
        : m_Begin(begin), m_Cursor(begin), m_End(end), m_Swap(swap)
    {
    }

    template <class T>
    T Read()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (!Has(sizeof(T)))
            return Fail(value);
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if constexpr (sizeof(T) > 1)
            if (m_Swap)
                SwapEndianBytes(value);
        return value;
    }

    // A NUL-terminated text that ends inside the block; null on failure.
    const char* ReadText()
    {
        if (m_Failed || m_Cursor == m_End)
            return Fail<const char*>(nullptr);
        const void* terminator =
            std::memchr(m_Cursor, 0, static_cast<std::size_t>(m_End - m_Cursor));
        if (terminator == nullptr)
            return Fail<const char*>(nullptr);
        const char* text = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const std::uint8_t*>(terminator) + 1;
        return text;
    }

    void Skip(std::size_t count)
    {
        if (!Has(count))
            Fail(0);
        else
            m_Cursor += count;
    }

    // Pads to a multiple of 4 counted from the start of the block.
    void Align4()
    {
        const std::size_t offset = static_cast<std::size_t>(m_Cursor - m_Begin);
        Skip((4 - offset % 4) % 4);
    }

    // For readers that advance a raw pointer themselves (the stored type trees).
    const std::uint8_t*& Position() { return m_Cursor; }
    const std::uint8_t* End() const { return m_End; }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_End - m_Cursor); }
    bool Swaps() const { return m_Swap; }
    bool Failed() const { return m_Failed; }
    bool AtEnd() const { return !m_Failed && m_Cursor == m_End; }
    void MarkFailed() { m_Failed = true; }

private:
    bool Has(std::size_t count) const
    {
        return !m_Failed && static_cast<std::size_t>(m_End - m_Cursor) >= count;
    }
    template <class T>
    T Fail(T value)
    {
        m_Failed = true;
        return value;
    }

    const std::uint8_t* m_Begin;
    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
    bool m_Swap;
    bool m_Failed = false;
};
