#include "Runtime/Serialization/Json/JsonScalarConversion.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoringAsciiCase(const char* text, std::size_t length, const char* word)
{
    const std::size_t wordLength = std::strlen(word);
    if (length != wordLength)
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Truncation toward zero, clamped into [minimum, maximum] of T; NaN gives 0.
template <class T>
T ClampedTruncation(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kMinimum = static_cast<double>(std::numeric_limits<T>::min());
    // The largest double below 2^63 or 2^64: the limit itself is not representable.
    constexpr double kLimit = std::is_signed_v<T> ? 9223372036854775808.0 : 18446744073709551616.0;
    if (value <= kMinimum)
        return std::numeric_limits<T>::min();
    if (value >= kLimit)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

const char* StringOf(const JsonValue& node)
{
    return node.GetString();
}

std::size_t LengthOf(const JsonValue& node)
{
    return node.GetStringLength();
}
} // namespace

std::int64_t ParseDecimalInteger(const char* text, std::size_t length)
{
    std::size_t i = 0;
    while (i < length && IsWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Magnitudes up to 2^63 fit; beyond that the result saturates.
    constexpr std::uint64_t kMagnitudeLimit = std::uint64_t(1) << 63;
    std::uint64_t magnitude = 0;
    for (; i < length && IsDigit(text[i]); ++i)
    {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        if (magnitude > (kMagnitudeLimit - digit) / 10)
            magnitude = kMagnitudeLimit;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude >= kMagnitudeLimit ? std::numeric_limits<std::int64_t>::min()
                                            : -static_cast<std::int64_t>(magnitude);
    return magnitude >= kMagnitudeLimit ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(magnitude);
}

float ParseShortDecimal(const char* text, std::size_t length)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0.0;
    for (; i < length && IsDigit(text[i]); ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < length && text[i] == '.')
    {
        double scale = 0.1;
        for (++i; i < length && IsDigit(text[i]); ++i, scale *= 0.1)
            value += (text[i] - '0') * scale;
    }
    return static_cast<float>(negative ? -value : value);
}

std::uint64_t ParseHexadecimalBytes(const char* text, std::size_t length)
{
    std::uint8_t bytes[8] = {};
    for (std::size_t byte = 0; byte < 8; ++byte)
    {
        const std::size_t first = byte * 2;
        if (first + 2 > length)
            break;
        const int high = HexDigitValue(text[first]);
        const int low = HexDigitValue(text[first + 1]);
        if (high < 0 || low < 0)
            break;
        bytes[byte] = static_cast<std::uint8_t>(high << 4 | low);
    }
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

void FormatHexadecimalBytes(std::uint64_t value, char out[17])
{
    static const char kDigits[] = "0123456789abcdef";
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof(bytes));
    for (int i = 0; i < 8; ++i)
    {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    out[16] = '\0';
}

std::uint32_t JsonNumberToUnsigned32(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(value);
}

std::int32_t JsonToSigned32(const JsonValue& node)
{
    if (node.IsInt())
        return node.GetInt();
    if (node.IsNumber())
        return static_cast<std::int32_t>(JsonNumberToUnsigned32(node.GetDouble()));
    if (node.IsString())
        return static_cast<std::int32_t>(ParseDecimalInteger(StringOf(node), LengthOf(node)));
    return 0;
}

std::uint32_t JsonToUnsigned32(const JsonValue& node)
{
    if (node.IsUint())
        return node.GetUint();
    if (node.IsNumber())
        return JsonNumberToUnsigned32(node.GetDouble());
    if (node.IsString())
        return static_cast<std::uint32_t>(ParseDecimalInteger(StringOf(node), LengthOf(node)));
    return 0;
}

std::int64_t JsonToSigned64(const JsonValue& node, bool hexadecimal)
{
    if (node.IsString())
    {
        if (hexadecimal)
            return static_cast<std::int64_t>(ParseHexadecimalBytes(StringOf(node), LengthOf(node)));
        return ParseDecimalInteger(StringOf(node), LengthOf(node));
    }
    if (node.IsInt64())
        return node.GetInt64();
    if (node.IsNumber())
        return ClampedTruncation<std::int64_t>(node.GetDouble());
    return 0;
}

std::uint64_t JsonToUnsigned64(const JsonValue& node, bool hexadecimal)
{
    if (node.IsString())
    {
        if (hexadecimal)
            return ParseHexadecimalBytes(StringOf(node), LengthOf(node));
        return static_cast<std::uint64_t>(ParseDecimalInteger(StringOf(node), LengthOf(node)));
    }
    if (node.IsUint64())
        return node.GetUint64();
    if (node.IsInt64())
        return static_cast<std::uint64_t>(node.GetInt64());
    if (node.IsNumber())
        return ClampedTruncation<std::uint64_t>(node.GetDouble());
    return 0;
}

float JsonToFloat(const JsonValue& node)
{
    if (node.IsNumber())
        return static_cast<float>(node.GetDouble());
    if (node.IsString())
        return ParseShortDecimal(StringOf(node), LengthOf(node));
    return 0.0f;
}

double JsonToDouble(const JsonValue& node)
{
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return ParseShortDecimal(StringOf(node), LengthOf(node));
    return 0.0;
}

bool JsonToBool(const JsonValue& node)
{
    if (node.IsNumber())
        return node.GetDouble() != 0.0;
    if (node.IsString())
        return EqualsIgnoringAsciiCase(StringOf(node), LengthOf(node), "true");
    return node.IsTrue();
}

void JsonToString(const JsonValue& node, basic_string& out)
{
    if (node.IsInt())
        out = FormatString("%i", node.GetInt());
    else if (node.IsUint())
        out = FormatString("%u", node.GetUint());
    else if (node.IsInt64())
        out = FormatString("%lli", static_cast<long long>(node.GetInt64()));
    else if (node.IsUint64())
        out = FormatString("%llu", static_cast<unsigned long long>(node.GetUint64()));
    else if (node.IsNumber())
        out = FormatString("%f", node.GetDouble());
    else if (node.IsString())
        out.AssignChars(StringOf(node), LengthOf(node));
    else if (node.IsBool())
        out = node.GetBool() ? "true" : "false";
    else
        out.AssignChars("", 0);
}
