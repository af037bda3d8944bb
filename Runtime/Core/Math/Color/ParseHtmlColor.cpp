#include "Runtime/Core/Math/Color/ParseHtmlColor.h"

#include "Runtime/Core/Math/Color/ColorRGBA32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

// Compared in this order; the first match wins.
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},           {"cyan", {0, 255, 255, 255}},
    {"blue", {0, 0, 255, 255}},          {"darkblue", {0, 0, 160, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},      {"lime", {0, 255, 0, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"white", {255, 255, 255, 255}},
    {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},       {"maroon", {128, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},        {"magenta", {255, 0, 255, 255}},
};

constexpr size_t kMaxHexTextLength = 9; // "#RRGGBBAA"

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

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const char* text, const char* lowerName)
{
    for (; *text != '\0' && *lowerName != '\0'; ++text, ++lowerName)
    {
        if (AsciiLower(*text) != *lowerName)
            return false;
    }
    return *text == '\0' && *lowerName == '\0';
}

// digits: six or eight hexadecimal digits, already checked.
void ReadHexBytes(const char* digits, size_t count, ColorRGBA32& out)
{
    uint8_t* channels[4] = {&out.r, &out.g, &out.b, &out.a};
    for (size_t i = 0; i < count / 2; ++i)
        *channels[i] = static_cast<uint8_t>(HexDigitValue(digits[2 * i]) * 16 +
                                            HexDigitValue(digits[2 * i + 1]));
}

bool ParseHexColor(const char* text, ColorRGBA32& out)
{
    const size_t length = std::strlen(text);
    if (length > kMaxHexTextLength)
        return false;
    for (size_t i = 1; i < length; ++i)
    {
        if (HexDigitValue(text[i]) < 0)
            return false;
    }

    const char* digits = text + 1;
    const size_t digitCount = length - 1;
    if (digitCount == 3 || digitCount == 4)
    {
        char doubled[8];
        for (size_t i = 0; i < digitCount; ++i)
            doubled[2 * i] = doubled[2 * i + 1] = digits[i];
        ReadHexBytes(doubled, digitCount * 2, out);
        return true;
    }
    if (digitCount == 6 || digitCount == 8)
    {
        ReadHexBytes(digits, digitCount, out);
        return true;
    }
    return false;
}
} // namespace

bool ParseHtmlColor(const char* text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;
    if (text[0] == '#')
        return ParseHexColor(text, out);
    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoringAsciiCase(text, named.name))
        {
            out = named.color;
            return true;
        }
    }
    return false;
}
