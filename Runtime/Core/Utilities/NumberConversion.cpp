#include "Runtime/Core/Utilities/NumberConversion.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr size_t kNumberBufferSize = 255;

template <typename Value>
basic_string NumberToString(const char* format, Value value)
{
    char buffer[kNumberBufferSize];
    const int length = std::snprintf(buffer, sizeof(buffer), format, value);
    return basic_string(buffer, length > 0 ? static_cast<size_t>(length) : 0, kMemString);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

basic_string IntToString(int32_t value)
{
    return NumberToString("%i", value);
}

basic_string UIntToString(uint32_t value)
{
    return NumberToString("%u", value);
}

basic_string Int64ToString(int64_t value)
{
    return NumberToString("%lli", static_cast<long long>(value));
}

basic_string UInt64ToString(uint64_t value)
{
    return NumberToString("%llu", static_cast<unsigned long long>(value));
}

basic_string DoubleToString(double value)
{
    return NumberToString("%f", value);
}

long ParseLong(const char* text)
{
    return std::atol(text);
}

uint64_t ParseUInt64(const char* text)
{
    return std::strtoull(text, nullptr, 10);
}

float StringToFloat(const char* text, int* consumed)
{
    const char* cursor = text;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
    {
        negative = *cursor == '-';
        ++cursor;
    }
    double value = 0.0;
    for (; IsDigit(*cursor); ++cursor)
        value = value * 10.0 + (*cursor - '0');
    if (*cursor == '.')
    {
        ++cursor;
        double weight = 0.1;
        for (; IsDigit(*cursor); ++cursor)
        {
            value += (*cursor - '0') * weight;
            weight *= 0.1;
        }
    }
    if (consumed != nullptr)
        *consumed = static_cast<int>(cursor - text);
    return static_cast<float>(negative ? -value : value);
}
