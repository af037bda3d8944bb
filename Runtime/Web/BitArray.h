#pragma once

#include <cstddef>
#include <cstdint>

// Operations over bit arrays held in 32-bit words; the counts are word counts.
size_t BitsToWordCount(size_t bitCount);
void BitArrayClear(uint32_t* words, size_t wordCount);
void BitArrayCopy(const uint32_t* source, size_t wordCount, uint32_t* destination);
// Clears in destination every bit that is set in source.
void BitArrayAndNot(const uint32_t* source, size_t wordCount, uint32_t* destination);
