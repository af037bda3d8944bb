#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Builds stored type-tree bytes by hand, in little-endian or (swapped) big-endian order, so
// that the readers are checked against fixtures and not only against the writers.
class TypeTreeTestBytes
{
public:
    explicit TypeTreeTestBytes(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    TypeTreeTestBytes& U8(std::uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    TypeTreeTestBytes& U16(std::uint16_t value) { return Integer(value, 2); }
    TypeTreeTestBytes& U32(std::uint32_t value) { return Integer(value, 4); }
    TypeTreeTestBytes& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    // The characters and their NUL.
    TypeTreeTestBytes& Text(const char* text)
    {
        m_Bytes.insert(m_Bytes.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
    TypeTreeTestBytes& Raw(const char* bytes, std::size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
        return *this;
    }

    // One 24-byte node record of the blob form.
    TypeTreeTestBytes& BlobNode(std::uint16_t version, std::uint8_t level, std::uint8_t isArray,
                                std::uint32_t typeOffset, std::uint32_t nameOffset,
                                std::int32_t byteSize, std::int32_t index, std::uint32_t metaFlags)
    {
        return U16(version)
            .U8(level)
            .U8(isArray)
            .U32(typeOffset)
            .U32(nameOffset)
            .I32(byteSize)
            .I32(index)
            .U32(metaFlags);
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_Bytes; }
    const std::uint8_t* Begin() const { return m_Bytes.data(); }
    const std::uint8_t* End() const { return m_Bytes.data() + m_Bytes.size(); }
    std::size_t Size() const { return m_Bytes.size(); }

private:
    TypeTreeTestBytes& Integer(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
        {
            const int shift = m_BigEndian ? (width - 1 - i) * 8 : i * 8;
            m_Bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        return *this;
    }

    std::vector<std::uint8_t> m_Bytes;
    bool m_BigEndian;
};
