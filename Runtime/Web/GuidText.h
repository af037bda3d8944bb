#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// A 128-bit GUID as four 32-bit words.
struct GuidWords
{
    uint32_t m_Data[4] = {};
};

// 16 random bytes from the system's random source.
GuidWords GenerateGuid();

// 32 lower-case hexadecimal digits: the four words in memory order, each word's nibbles from
// the least significant to the most significant.
basic_string GuidToText(const GuidWords& guid);
