#include "Runtime/Core/Utilities/HexConversion.h"

namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 0;
}
} // namespace

void BytesToHex(const uint8_t* bytes, size_t count, char* hexOut)
{
    for (size_t i = 0; i < count; ++i)
    {
        hexOut[2 * i] = kHexDigits[bytes[i] >> 4];
        hexOut[2 * i + 1] = kHexDigits[bytes[i] & 0xf];
    }
}

void HexToBytes(const char* hex, size_t byteCount, uint8_t* bytesOut)
{
    for (size_t i = 0; i < byteCount; ++i)
        bytesOut[i] =
            static_cast<uint8_t>(16 * DigitValue(hex[2 * i]) + DigitValue(hex[2 * i + 1]));
}
