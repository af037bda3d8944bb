#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstdint>

// A bit array whose 32-bit words are allocated with a memory label.
class LabelledBitArray
{
public:
    explicit LabelledBitArray(MemLabelIdentifier label) : m_Label(label) {}
    ~LabelledBitArray();

    LabelledBitArray(const LabelledBitArray&) = delete;
    LabelledBitArray& operator=(const LabelledBitArray&) = delete;

    // 0 frees the words. Otherwise the bits that still fit stay, added bits take the fill value
    // and the bits of the last word above the count are clear.
    void Resize(std::size_t bitCount, bool fill);

    bool Test(std::size_t bit) const
    {
        return bit < m_BitCount && (m_Words[bit >> 5] & (1u << (bit & 31))) != 0;
    }
    void Set(std::size_t bit, bool value);
    // Clears every bit, a word at a time.
    void ClearAll();

    std::size_t BitCount() const { return m_BitCount; }
    std::size_t WordCount() const { return m_WordCount; }
    const std::uint32_t* Words() const { return m_Words; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemLabelIdentifier m_Label;
    std::uint32_t* m_Words = nullptr;
    std::size_t m_BitCount = 0;
    std::size_t m_WordCount = 0;
};
