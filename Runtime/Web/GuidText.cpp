#include "Runtime/Web/GuidText.h"

#include <sys/random.h>

#include <random>

namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";
}

GuidWords GenerateGuid()
{
    GuidWords guid;
    const ssize_t filled = getrandom(guid.m_Data, sizeof(guid.m_Data), 0);
    if (filled != static_cast<ssize_t>(sizeof(guid.m_Data)))
    {
        std::random_device device;
        for (uint32_t& word : guid.m_Data)
            word = device();
    }
    return guid;
}

basic_string GuidToText(const GuidWords& guid)
{
    char text[32];
    for (int word = 0; word < 4; ++word)
    {
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHexDigits[(guid.m_Data[word] >> (4 * nibble)) & 0xf];
    }
    return basic_string(text, sizeof(text), kMemString);
}
