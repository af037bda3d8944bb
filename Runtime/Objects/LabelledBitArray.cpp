#include "Runtime/Objects/LabelledBitArray.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <cstring>

LabelledBitArray::~LabelledBitArray()
{
    LabelFree(m_Words, m_Label);
}

void LabelledBitArray::Resize(std::size_t bitCount, bool fill)
{
    if (bitCount == 0)
    {
        LabelFree(m_Words, m_Label);
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }
    const std::size_t wordCount = (bitCount + 31) / 32;
    std::uint32_t* words = static_cast<std::uint32_t*>(LabelAllocate(
        wordCount * sizeof(std::uint32_t), 4, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    const std::uint32_t fillWord = fill ? ~0u : 0u;
    for (std::size_t i = 0; i < wordCount; ++i)
        words[i] = fillWord;
    const std::size_t keptBits = bitCount < m_BitCount ? bitCount : m_BitCount;
    for (std::size_t bit = 0; bit < keptBits; ++bit)
    {
        const std::uint32_t mask = 1u << (bit & 31);
        if ((m_Words[bit >> 5] & mask) != 0)
            words[bit >> 5] |= mask;
        else
            words[bit >> 5] &= ~mask;
    }
    if ((bitCount & 31) != 0)
        words[wordCount - 1] &= (1u << (bitCount & 31)) - 1;
    LabelFree(m_Words, m_Label);
    m_Words = words;
    m_BitCount = bitCount;
    m_WordCount = wordCount;
}

void LabelledBitArray::Set(std::size_t bit, bool value)
{
    if (bit >= m_BitCount)
        return;
    const std::uint32_t mask = 1u << (bit & 31);
    if (value)
        m_Words[bit >> 5] |= mask;
    else
        m_Words[bit >> 5] &= ~mask;
}

void LabelledBitArray::ClearAll()
{
    if (m_Words != nullptr)
        std::memset(m_Words, 0, m_WordCount * sizeof(std::uint32_t));
}
