#include "Runtime/Storage/Files/Hash128Text.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/HexConversion.h"

#include <cstring>

basic_string Hash128Text(const std::uint8_t bytes[16])
{
    char text[32];
    BytesToHex(bytes, 16, text);
    return basic_string(text, sizeof(text), kMemString);
}

void ZeroHash128(std::uint8_t bytes[16])
{
    std::memset(bytes, 0, 16);
}
