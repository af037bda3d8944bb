// Population of the script-side text generator over the fixture's atlas font ("ab" is a
// 10 x 10 block).
#include "Runtime/Text/TextGenerator.h"
#include "tests/Runtime/Text/TextTestFixture.h"

using namespace TextRendering;

class TextGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeAtlasFont();
        m_Settings.extents = Vector2f(100.0f, 50.0f);
    }
    std::uint32_t Populate(const char* text)
    {
        const std::vector<std::uint16_t> units = U16(text);
        return m_Generator.Populate(units.data(), std::int32_t(units.size()), m_Font, m_Settings);
    }
    Font* m_Font = nullptr;
    TextGenerationSettings m_Settings;
    TextGenerator m_Generator;
};

TEST_F(TextGeneratorTest, BestFitSearchesTheLargestSizeThatFits)
{
    struct Case
    {
        std::int32_t requested, minimum, maximum;
        std::vector<std::int32_t> sizes;
    };
    const Case cases[] = {
        {40, 10, 40, {40, 40}},
        {14, 10, 40, {14, 27, 34, 37, 39, 40, 40}},
        {14, 30, 20, {30}}, // a maximum below the minimum is the minimum: no search
    };
    for (const Case& c : cases)
    {
        m_Settings.fontSize = c.requested;
        m_Settings.resizeTextForBestFit = true;
        m_Settings.resizeTextMinSize = c.minimum;
        m_Settings.resizeTextMaxSize = c.maximum;
        Populate("ab");
        EXPECT_EQ(m_Generator.SizesTried(), c.sizes) << c.requested;
        EXPECT_EQ(m_Generator.FontSizeUsedForBestFit(), c.sizes.back());
    }
    m_Settings.horizontalOverflow = m_Settings.verticalOverflow = 1;
    Populate("ab");
    EXPECT_EQ(m_Generator.SizesTried().size(), 1u);
}

TEST_F(TextGeneratorTest, PivotAndAnchorPlaceTheBlock)
{
    m_Settings.textAnchor = 4;
    m_Settings.pivot = Vector2f(0.5f, 0.5f);
    Populate("ab");
    ASSERT_TRUE(m_Generator.IsGenerated());
    // Centred on the origin, y upward.
    EXPECT_EQ(m_Generator.Characters()[0].cursorPos.x, -5.0f);
    EXPECT_EQ(m_Generator.Characters()[0].cursorPos.y, 5.0f);
    EXPECT_EQ(m_Generator.Characters()[2].cursorPos.x, 5.0f);
    EXPECT_EQ(m_Generator.Characters()[0].charWidth, 5.0f);
    EXPECT_EQ(m_Generator.Vertices()[2].position.y, -3.0f); // the bottom of "a", on the baseline
    EXPECT_EQ(m_Generator.Lines()[0].topY, 5.0f);

    m_Settings.textAnchor = 0;
    m_Settings.pivot = Vector2f(0.0f, 1.0f);
    Populate("ab");
    EXPECT_EQ(m_Generator.Characters()[0].cursorPos.x, 0.0f);
    EXPECT_EQ(m_Generator.Characters()[0].cursorPos.y, 0.0f);
}

TEST_F(TextGeneratorTest, OverflowingAxesReportTheirGeneratedSizeWhenAsked)
{
    m_Settings.horizontalOverflow = 1;
    Populate("ab");
    EXPECT_FLOAT_EQ(m_Generator.RectExtents().x, 100.0001f);
    m_Settings.generateOutOfBounds = true;
    Populate("ab");
    EXPECT_EQ(m_Generator.RectExtents().x, 10.0f);
    EXPECT_FLOAT_EQ(m_Generator.RectExtents().y, 50.0001f);
}

TEST_F(TextGeneratorTest, NullFontGeneratesNothing)
{
    const std::vector<std::uint16_t> units = U16("ab");
    EXPECT_EQ(m_Generator.Populate(units.data(), 2, nullptr, m_Settings), kTextGeneratorNoFont);
    EXPECT_FALSE(m_Generator.IsGenerated());
    EXPECT_EQ(m_Generator.CharacterCountVisible(), 0);
}

TEST_F(TextGeneratorTest, HeightLimitDropsTheLinesThatDoNotFit)
{
    m_Settings.extents = Vector2f(100.0f, 15.0f);
    Populate("ab\ncd");
    EXPECT_EQ(m_Generator.Characters().size(), 3u); // no end entry
    EXPECT_EQ(m_Generator.VertexCount(), 4 * 3 + 4);
    m_Settings.updateBounds = true; // lines past the limit are kept
    Populate("ab\ncd");
    EXPECT_EQ(m_Generator.Characters().size(), 6u);
}

TEST_F(TextGeneratorTest, SizeOverridesOfAnAtlasFontAreReported)
{
    m_Settings.fontSize = 20;
    m_Settings.fontStyle = 1;
    EXPECT_EQ(Populate("ab"), kTextGeneratorSizeIgnored | kTextGeneratorStyleIgnored);
}
