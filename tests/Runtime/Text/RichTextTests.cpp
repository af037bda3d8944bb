#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMeshGenerator.h"

#include <gtest/gtest.h>

using namespace TextRendering;

namespace
{
std::vector<FormatChange> Parse(const char* text)
{
    const std::vector<std::uint16_t> units = Utf8ToUtf16(text);
    std::vector<FormatChange> changes;
    ParseRichText(units.data(), std::int32_t(units.size()), changes);
    return changes;
}
} // namespace

TEST(RichTextTest, TagsBecomeChangesWithTheirExtent)
{
    const auto changes = Parse("a<b>b</b>c");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].start, 1);
    EXPECT_EQ(changes[0].length, 3);
    EXPECT_EQ(changes[0].flags, kFormatBold);
    EXPECT_EQ(changes[1].start, 5);
    EXPECT_EQ(changes[1].length, 4);
    EXPECT_EQ(changes[1].flags, kFormatClosing | kFormatBold);
}

TEST(RichTextTest, MarkupThatDoesNotNestIsDroppedWhole)
{
    struct Case
    {
        const char* text;
        std::size_t changes;
    };
    const Case cases[] = {
        {"<b><i>x</i></b>", 4},
        {"<B>x</b>", 2},
        {"<b=1>x</b>", 2},
        {"<color=red>x</color>", 2},
        {"<color=red><size=3>x</size></color>", 4},
        {"<b><i>x</b></i>", 0},
        {"<b>bold", 0},
        {"x</size>", 0},
        {"<x>y", 0},         // attribute names are no tags of their own
        {"</color=red>", 0}, // not a tag, and nothing else
        {"a<", 0},
        {"<bold>", 0},
        {"<quad>", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text).size(), c.changes) << c.text;
}

TEST(RichTextTest, ColourValues)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 color;
    };
    const Case cases[] = {
        {"<color=#f00>x</color>", {255, 0, 0, 255}},
        {"<color=#ff000080>x</color>", {255, 0, 0, 128}},
        {"<color=foo>x</color>", {255, 255, 255, 255}},
        {"<color=\"lime\">x</color>", {0, 255, 0, 255}},
        {"<COLOR=Navy>x</color>", {0, 0, 128, 255}},
    };
    for (const Case& c : cases)
    {
        const auto changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u) << c.text;
        EXPECT_EQ(changes[0].flags, kFormatColor) << c.text;
        EXPECT_EQ(changes[0].color.r, c.color.r) << c.text;
        EXPECT_EQ(changes[0].color.g, c.color.g) << c.text;
        EXPECT_EQ(changes[0].color.b, c.color.b) << c.text;
        EXPECT_EQ(changes[0].color.a, c.color.a) << c.text;
    }
}

TEST(RichTextTest, QuadReadsItsAttributesAndClosesItself)
{
    const auto changes =
        Parse("<quad material=1 size=20 x=0.1 y=0.1 width=0.5 height=0.5>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, kFormatQuad | kFormatSize | kFormatMaterial);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_EQ(changes[0].material, 1);
    EXPECT_FLOAT_EQ(changes[0].quad.x, 0.1f);
    EXPECT_FLOAT_EQ(changes[0].quad.y, 0.1f);
    EXPECT_FLOAT_EQ(changes[0].quad.width, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].quad.height, 0.5f);
    EXPECT_EQ(changes[1].flags, changes[0].flags | kFormatClosing);
    EXPECT_EQ(changes[1].length, 0);
    const auto plain = Parse("<quad>");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].quad.width, 1.0f);
    EXPECT_EQ(plain[0].quad.height, 1.0f);
}

TEST(RichTextTest, SizeAndMaterialReadTheLeadingInteger)
{
    const auto changes = Parse("<size=0>a</size><size=12px>b</size><material=x>c</material>");
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[0].size, 0);
    EXPECT_EQ(changes[2].size, 12);
    EXPECT_EQ(changes[4].material, 0);
}

TEST(RichTextTest, SpacesBelongToTheValueOfAMainTag)
{
    const std::vector<std::uint16_t> text = Utf8ToUtf16("<color=dark red>");
    std::int32_t position = 6;
    EXPECT_EQ(ParseTagValue(text.data(), std::int32_t(text.size()), position, false), "dark red");
    EXPECT_EQ(text[std::size_t(position)], '>');
}
