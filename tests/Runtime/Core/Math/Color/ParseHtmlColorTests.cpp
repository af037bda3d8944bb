#include "Runtime/Core/Math/Color/ParseHtmlColor.h"

#include "Runtime/Core/Math/Color/ColorRGBA32.h"

#include "tests/Runtime/Core/Math/Color/ColorTestPrinters.h"

#include <gtest/gtest.h>

namespace
{
struct HtmlCase
{
    const char* text;
    bool parsed;
    ColorRGBA32 color;
};

const ColorRGBA32 kWhite(255, 255, 255, 255);

TEST(ParseHtmlColor, ReadsHexFormsAndNames)
{
    const HtmlCase cases[] = {
        {"#F00", true, {255, 0, 0, 255}},
        {"#f00a", true, {255, 0, 0, 170}},
        {"#FF00", true, {255, 255, 0, 0}},
        {"#12aBcD", true, {0x12, 0xab, 0xcd, 255}},
        {"#FF000080", true, {255, 0, 0, 128}},
        {"Lime", true, {0, 255, 0, 255}},
        {"DARKBLUE", true, {0, 0, 160, 255}},
        {"lightblue", true, {173, 216, 230, 255}},
        {"aqua", true, {0, 255, 255, 255}},
        {"magenta", true, {255, 0, 255, 255}},
        {"grey", true, {128, 128, 128, 255}},
        // Refused texts leave the output opaque white.
        {"gray", false, kWhite},
        {"red ", false, kWhite},
        {"re", false, kWhite},
        {"", false, kWhite},
        {"#", false, kWhite},
        {"#GG0000", false, kWhite},
        {"#FF", false, kWhite},
        {"#FF000", false, kWhite},
        {"#FF0000000", false, kWhite},
        {"#FFFFFFFFFF", false, kWhite},
    };
    for (const HtmlCase& c : cases)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(c.text, out), c.parsed) << '"' << c.text << '"';
        EXPECT_EQ(out, c.color) << '"' << c.text << '"';
    }
}

TEST(ParseHtmlColor, NullTextIsRefused)
{
    ColorRGBA32 out(1, 2, 3, 4);
    EXPECT_FALSE(ParseHtmlColor(nullptr, out));
    EXPECT_EQ(out, kWhite);
}
} // namespace
