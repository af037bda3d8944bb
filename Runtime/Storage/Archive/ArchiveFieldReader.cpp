#include "Runtime/Storage/Archive/ArchiveFieldReader.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/Archive/ArchiveInput.h"

namespace
{
template <class Integer>
bool ReadBigEndian(ArchiveInput& input, Integer& value)
{
    uint8_t bytes[sizeof(Integer)];
    if (!input.ReadExactly(sizeof(bytes), bytes))
        return false;
    Integer result = 0;
    for (uint8_t byte : bytes)
        result = static_cast<Integer>((result << 8) | byte);
    value = result;
    return true;
}
} // namespace

bool ReadBigEndianU16(ArchiveInput& input, uint16_t& value)
{
    return ReadBigEndian(input, value);
}

bool ReadBigEndianU32(ArchiveInput& input, uint32_t& value)
{
    return ReadBigEndian(input, value);
}

bool ReadBigEndianU64(ArchiveInput& input, uint64_t& value)
{
    return ReadBigEndian(input, value);
}

bool ReadCString(ArchiveInput& input, basic_string& text)
{
    text.Resize(0);
    char c = 0;
    while (input.ReadExactly(1, &c))
    {
        if (c == '\0')
            return true;
        text += c;
    }
    return false;
}
