#include "Platform/Quenix/NumberFormatting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Quenix
{
namespace
{
// A decimal number: 0.d1d2d3... x 10^exponent, digits without leading zeros.
struct DecimalDigits
{
    std::string digits;
    std::int32_t exponent = 0;
    bool negative = false;
    bool integer = false;
};

void TrimTrailingZeros(DecimalDigits& number)
{
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number.exponent = 0;
}

DecimalDigits FromUnsigned(std::uint64_t value, bool negative)
{
    DecimalDigits number;
    number.negative = negative;
    number.integer = true;
    if (value != 0)
        number.digits = std::to_string(value);
    number.exponent = static_cast<std::int32_t>(number.digits.size());
    TrimTrailingZeros(number);
    return number;
}

DecimalDigits FromFloating(double value, int precision)
{
    DecimalDigits number;
    number.negative = std::signbit(value);
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*e", precision - 1, std::fabs(value));
    const char* p = buffer;
    for (; *p != '\0' && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            number.digits.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    std::size_t leading = 0;
    while (leading < number.digits.size() && number.digits[leading] == '0')
        ++leading;
    number.digits.erase(0, leading);
    number.exponent = exponent + 1;
    TrimTrailingZeros(number);
    return number;
}

// Keeps `count` significant digits, rounding half away from zero.
void RoundToDigits(DecimalDigits& number, std::int32_t count)
{
    if (count < 0)
        count = 0;
    if (static_cast<std::int32_t>(number.digits.size()) <= count)
        return;
    const bool up = number.digits[static_cast<std::size_t>(count)] >= '5';
    number.digits.resize(static_cast<std::size_t>(count));
    if (up)
    {
        std::int32_t i = count - 1;
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9')
        {
            number.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
        {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
        else
            ++number.digits[static_cast<std::size_t>(i)];
    }
    TrimTrailingZeros(number);
}

void RoundToDecimals(DecimalDigits& number, std::int32_t decimals)
{
    const std::int32_t keep = number.exponent + decimals;
    if (keep < 0)
    {
        number.digits.clear();
        number.exponent = 0;
        return;
    }
    if (keep == 0)
    {
        const bool up = !number.digits.empty() && number.digits[0] >= '5';
        number.digits = up ? "1" : "";
        number.exponent = up ? number.exponent + 1 : 0;
        return;
    }
    RoundToDigits(number, keep);
}

char DigitAt(const DecimalDigits& number, std::int32_t position)
{
    return position >= 0 && position < static_cast<std::int32_t>(number.digits.size())
               ? number.digits[static_cast<std::size_t>(position)]
               : '0';
}

std::string IntegerPart(const DecimalDigits& number, std::int32_t minimumDigits, bool grouped)
{
    std::string text;
    for (std::int32_t i = 0; i < number.exponent; ++i)
        text.push_back(DigitAt(number, i));
    while (static_cast<std::int32_t>(text.size()) < minimumDigits)
        text.insert(text.begin(), '0');
    if (grouped)
        for (std::int32_t i = static_cast<std::int32_t>(text.size()) - 3; i > 0; i -= 3)
            text.insert(static_cast<std::size_t>(i), 1, ',');
    return text;
}

std::string FractionPart(const DecimalDigits& number, std::int32_t decimals)
{
    std::string text;
    for (std::int32_t i = 0; i < decimals; ++i)
        text.push_back(DigitAt(number, number.exponent + i));
    return text;
}

std::string Fixed(DecimalDigits number, std::int32_t decimals, bool grouped)
{
    RoundToDecimals(number, decimals);
    std::string text = IntegerPart(number, 1, grouped);
    if (decimals > 0)
        text += "." + FractionPart(number, decimals);
    if (number.negative && !number.digits.empty())
        text.insert(text.begin(), '-');
    return text;
}

std::string Scientific(DecimalDigits number, std::int32_t significant, char e, int minimumExponentDigits,
                       bool keepTrailing)
{
    RoundToDigits(number, significant);
    std::string text(1, DigitAt(number, 0));
    std::string fraction;
    for (std::int32_t i = 1; i < significant; ++i)
        fraction.push_back(DigitAt(number, i));
    if (!keepTrailing)
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    const std::int32_t exponent = number.digits.empty() ? 0 : number.exponent - 1;
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minimumExponentDigits)
        digits.insert(digits.begin(), '0');
    text += e;
    text += exponent < 0 ? '-' : '+';
    text += digits;
    if (number.negative && !number.digits.empty())
        text.insert(text.begin(), '-');
    return text;
}

std::string General(DecimalDigits number, std::int32_t precision, char e)
{
    RoundToDigits(number, precision);
    if (number.digits.empty())
        return "0";
    const std::int32_t scientificExponent = number.exponent - 1;
    if (scientificExponent > -5 && scientificExponent < precision)
    {
        const std::int32_t decimals =
            std::max<std::int32_t>(0, static_cast<std::int32_t>(number.digits.size()) - number.exponent);
        return Fixed(number, decimals, false);
    }
    return Scientific(number, static_cast<std::int32_t>(number.digits.size()), e, 2, false);
}

std::string Custom(DecimalDigits number, const std::string& pattern)
{
    // Sections for positive;negative;zero.
    std::string section = pattern;
    const std::size_t separator = pattern.find(';');
    bool explicitNegative = false;
    if (separator != std::string::npos)
    {
        section = pattern.substr(0, separator);
        if (number.negative)
        {
            const std::size_t end = pattern.find(';', separator + 1);
            const std::string negative = pattern.substr(separator + 1, end == std::string::npos ? std::string::npos : end - separator - 1);
            if (!negative.empty())
            {
                section = negative;
                explicitNegative = true;
            }
        }
    }
    std::string prefix;
    std::string suffix;
    std::int32_t integerZeros = 0;
    std::int32_t fractionZeros = 0;
    std::int32_t fractionHashes = 0;
    bool grouped = false;
    bool percent = false;
    bool inNumber = false;
    bool afterPoint = false;
    bool numberDone = false;
    for (std::size_t i = 0; i < section.size(); ++i)
    {
        const char c = section[i];
        if (c == '0' || c == '#')
        {
            inNumber = true;
            if (afterPoint && c == '0')
            {
                fractionZeros += 1 + fractionHashes;
                fractionHashes = 0;
            }
            else if (afterPoint)
                ++fractionHashes;
            else if (c == '0')
                ++integerZeros;
            continue;
        }
        if (c == '.' && !afterPoint && !numberDone)
        {
            inNumber = true;
            afterPoint = true;
            continue;
        }
        if (c == ',' && inNumber && !afterPoint)
        {
            grouped = true;
            continue;
        }
        if (inNumber)
            numberDone = true;
        if (c == '%')
            percent = true;
        std::string literal(1, c);
        if ((c == '\'' || c == '"'))
        {
            const std::size_t close = section.find(c, i + 1);
            literal = section.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? section.size() : close;
        }
        else if (c == '\\' && i + 1 < section.size())
            literal = std::string(1, section[++i]);
        (numberDone ? suffix : prefix) += literal;
    }
    if (percent && !number.digits.empty())
        number.exponent += 2;
    RoundToDecimals(number, fractionZeros + fractionHashes);
    std::string text = IntegerPart(number, integerZeros, grouped);
    std::string fraction = FractionPart(number, fractionZeros + fractionHashes);
    while (static_cast<std::int32_t>(fraction.size()) > fractionZeros && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    std::string result = prefix + text + suffix;
    if (number.negative && !number.digits.empty() && !explicitNegative)
        result.insert(result.begin(), '-');
    return result;
}

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

struct StandardFormat
{
    char letter = 0;
    std::int32_t precision = -1;
    bool valid = false;
};

StandardFormat ParseStandard(const std::string& format)
{
    StandardFormat result;
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0])))
        return result;
    if (format.size() > 3)
        return result;
    for (std::size_t i = 1; i < format.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(format[i])))
            return result;
    result.letter = format[0];
    result.precision = format.size() > 1 ? std::atoi(format.c_str() + 1) : -1;
    result.valid = true;
    return result;
}

std::string Narrow(const char16_t* format, std::int32_t length)
{
    std::string text;
    for (std::int32_t i = 0; i < length; ++i)
        text.push_back(format[i] < 0x80 ? static_cast<char>(format[i]) : '?');
    return text;
}

std::string FormatDecimal(const DecimalDigits& number, const std::string& format, std::int32_t defaultPrecision,
                          std::uint64_t rawBits, bool isIntegerType)
{
    const StandardFormat standard = ParseStandard(format);
    if (format.empty())
        return isIntegerType ? Fixed(number, 0, false) : General(number, defaultPrecision, 'E');
    if (!standard.valid)
        return Custom(number, format);
    const std::int32_t p = standard.precision;
    switch (standard.letter)
    {
    case 'D':
    case 'd':
        if (isIntegerType)
        {
            std::string text = IntegerPart(number, p < 0 ? 1 : p, false);
            return number.negative && !number.digits.empty() ? "-" + text : text;
        }
        break;
    case 'X':
    case 'x':
        if (isIntegerType)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), standard.letter == 'X' ? "%llX" : "%llx",
                          static_cast<unsigned long long>(rawBits));
            std::string text = buffer;
            while (static_cast<std::int32_t>(text.size()) < p)
                text.insert(text.begin(), '0');
            return text;
        }
        break;
    case 'F':
    case 'f':
        return Fixed(number, p < 0 ? 2 : p, false);
    case 'N':
    case 'n':
        return Fixed(number, p < 0 ? 2 : p, true);
    case 'P':
    case 'p':
    {
        DecimalDigits scaled = number;
        if (!scaled.digits.empty())
            scaled.exponent += 2;
        return Fixed(scaled, p < 0 ? 2 : p, true) + " %";
    }
    case 'E':
    case 'e':
        return Scientific(number, (p < 0 ? 6 : p) + 1, standard.letter, 3, true);
    case 'G':
    case 'g':
        if (isIntegerType && p <= 0)
            return Fixed(number, 0, false);
        return General(number, p <= 0 ? defaultPrecision : p, standard.letter == 'G' ? 'E' : 'e');
    case 'R':
    case 'r':
        return General(number, defaultPrecision == 7 ? 9 : 17, 'E');
    default:
        break;
    }
    return Custom(number, format);
}
} // namespace

std::u16string FormatInteger(std::int64_t value, const char16_t* format, std::int32_t formatLength,
                             std::int32_t byteWidth)
{
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    DecimalDigits number = FromUnsigned(magnitude, negative);
    std::uint64_t bits = static_cast<std::uint64_t>(value);
    if (byteWidth > 0 && byteWidth < 8)
        bits &= (std::uint64_t{1} << (byteWidth * 8)) - 1;
    return Widen(FormatDecimal(number, Narrow(format, formatLength), 19, bits, true));
}

std::u16string FormatUnsigned(std::uint64_t value, const char16_t* format, std::int32_t formatLength)
{
    DecimalDigits number = FromUnsigned(value, false);
    return Widen(FormatDecimal(number, Narrow(format, formatLength), 20, value, true));
}

std::u16string FormatFloating(double value, bool isSingle, const char16_t* format, std::int32_t formatLength)
{
    if (std::isnan(value))
        return u"NaN";
    if (std::isinf(value))
        return value < 0 ? u"-Infinity" : u"Infinity";
    const int precision = isSingle ? 7 : 15;
    DecimalDigits number = FromFloating(value, precision);
    if (number.digits.empty())
        number.negative = false;
    return Widen(FormatDecimal(number, Narrow(format, formatLength), precision, 0, false));
}
} // namespace Quenix
