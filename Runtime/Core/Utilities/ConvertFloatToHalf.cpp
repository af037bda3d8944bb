#include "Runtime/Core/Utilities/ConvertFloatToHalf.h"

#include <cstring>

namespace
{
struct FloatToHalfTables
{
    std::uint16_t base[512];
    std::uint8_t shift[512];

    FloatToHalfTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            const int e = i - 127;
            std::uint16_t b;
            std::uint8_t s;
            if (e < -24)
            {
                b = 0x0000;
                s = 24;
            }
            else if (e < -14)
            {
                b = std::uint16_t(0x0400 >> (-e - 14));
                s = std::uint8_t(-e - 1);
            }
            else if (e <= 15)
            {
                b = std::uint16_t((e + 15) << 10);
                s = 13;
            }
            else if (e < 128)
            {
                b = 0x7C00;
                s = 24;
            }
            else
            {
                b = 0x7C00;
                s = 13;
            }
            base[i] = b;
            base[i | 0x100] = std::uint16_t(b | 0x8000);
            shift[i] = s;
            shift[i | 0x100] = s;
        }
    }
};

const FloatToHalfTables kTables;
} // namespace

std::uint16_t ConvertFloatToHalf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t index = bits >> 23;
    std::uint16_t half =
        std::uint16_t(kTables.base[index] | ((bits & 0x007FFFFF) >> kTables.shift[index]));
    // A NaN whose payload lies below the kept mantissa bits must stay a NaN.
    if ((bits & 0x7F800000) == 0x7F800000 && (bits & 0x007FFFFF) != 0 && (half & 0x3FF) == 0)
        half |= 0x200;
    return half;
}
