#include "Runtime/Storage/Files/GUID.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <sys/random.h>

#include <cstring>

void NewGUID(GUID& guid)
{
    std::uint8_t bytes[16] = {};
    std::size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got > 0)
            filled += static_cast<std::size_t>(got);
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(guid.data, bytes, sizeof(bytes));
}

basic_string GUIDText(const GUID& guid)
{
    static const char kHexDigits[] = "0123456789abcdef";
    char text[32];
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHexDigits[(guid.data[word] >> (nibble * 4)) & 0xF];
    return basic_string(text, sizeof(text), kMemString);
}
