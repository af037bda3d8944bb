#include "Runtime/Web/BitArray.h"

#include <cstring>

size_t BitsToWordCount(size_t bitCount)
{
    return (bitCount + 31) / 32;
}

void BitArrayClear(uint32_t* words, size_t wordCount)
{
    if (wordCount != 0)
        std::memset(words, 0, wordCount * sizeof(uint32_t));
}

void BitArrayCopy(const uint32_t* source, size_t wordCount, uint32_t* destination)
{
    if (wordCount != 0)
        std::memmove(destination, source, wordCount * sizeof(uint32_t));
}

void BitArrayAndNot(const uint32_t* source, size_t wordCount, uint32_t* destination)
{
    for (size_t i = 0; i < wordCount; ++i)
        destination[i] &= ~source[i];
}
