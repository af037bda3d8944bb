// Dynamic fonts over DejaVu Sans: glyphs rendered into the font's texture on request, the
// packer, growth and rebuilds.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Text/FormatStack.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Textures/ImageView.h"
#include "tests/Runtime/Text/TextTestFixture.h"

#include <algorithm>

using namespace TextRendering;

namespace
{
struct TexelRect
{
    int x0, y0, x1, y1;
};

TexelRect TexelsOf(const CharacterInfo& glyph, const FontCore& core)
{
    const float W = float(core.m_TextureWidth), H = float(core.m_TextureHeight);
    const int x0 = int(std::lround(glyph.uv.x * W));
    const int x1 = int(std::lround((glyph.uv.x + glyph.uv.width) * W));
    const int ya = int(std::lround(glyph.uv.y * H));
    const int yb = int(std::lround((glyph.uv.y + glyph.uv.height) * H));
    return {x0, std::min(ya, yb), x1, std::max(ya, yb)};
}

bool Overlap(const TexelRect& a, const TexelRect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

int CoveredTexels(Texture2D& texture, const TexelRect& rect)
{
    ImageView image;
    if (!texture.GetImageReference(image, 0, 0))
        return -1;
    int covered = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x)
            covered += image.Row(y)[x] != 0 ? 1 : 0;
    return covered;
}
} // namespace

class DynamicFontTest : public TextTest
{
protected:
    bool Request(Font& font, const char* text, std::int32_t size = 0, std::int32_t style = 0,
                 const std::vector<FormatChange>* changes = nullptr)
    {
        const std::vector<std::uint16_t> units = U16(text);
        return font.RequestCharacters(units.data(), std::int32_t(units.size()), size, style,
                                      changes, 1.0f);
    }
    static const CharacterInfo* Glyph(Font& font, char c, std::int32_t size, std::int32_t style = 0)
    {
        return font.Core().m_GlyphCache.Find(font.Core().MakeKey(std::uint8_t(c), size, style,
                                                                  nullptr, 1.0f));
    }
    static Texture2D& TextureOf(Font& font)
    {
        return *static_cast<Texture2D*>(GetFontTextureObject(font));
    }
};

TEST_F(DynamicFontTest, RequestedGlyphsLandInTheTextureWithoutOverlapping)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    EXPECT_GT(font->Core().m_Ascent, 0.0f);
    EXPECT_STREQ(font->Core().m_FontNames.front().c_str(), "DejaVu Sans");
    ASSERT_TRUE(Request(*font, "Hello, World!"));
    std::vector<TexelRect> rects;
    for (const CharacterInfo& glyph : font->Core().m_GlyphCache.Entries())
        rects.push_back(TexelsOf(glyph, font->Core()));
    ASSERT_EQ(rects.size(), 10u); // H e l o , space W r d !
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " " << j;
    const CharacterInfo* h = Glyph(*font, 'H', 16);
    ASSERT_NE(h, nullptr);
    EXPECT_GT(h->advance, 5.0f);
    EXPECT_LT(h->uv.height, 0.0f);
    EXPECT_GT(CoveredTexels(TextureOf(*font), TexelsOf(*h, font->Core())), 10);
    // A repeated request finds everything cached and renders nothing.
    const std::size_t placed = font->Core().m_CharacterRects.size();
    EXPECT_TRUE(Request(*font, "Hello"));
    EXPECT_EQ(font->Core().m_CharacterRects.size(), placed);
}

TEST_F(DynamicFontTest, ControlCharactersAreNeverStored)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    ASSERT_TRUE(Request(*font, "\t\n\r"));
    EXPECT_TRUE(font->Core().m_GlyphCache.Entries().empty());
}

TEST_F(DynamicFontTest, CharacterNoFontHasIsAnEmptyGlyphThatTakesNoSpace)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    const std::vector<std::uint16_t> text = U16("a\xE4\xB8\x80" "b"); // a, U+4E00, b
    ASSERT_EQ(text.size(), 3u);
    TextMeshSettings settings;
    TextMeshGenerator* record = GetTextMeshGenerator(text.data(), 3, font, settings);
    ASSERT_NE(record, nullptr);
    const auto& cursors = record->GetCursorPositions();
    EXPECT_GT(cursors[1].x, 0.0f);
    EXPECT_EQ(cursors[2].x, cursors[1].x);
    const GlyphKey key = font->Core().MakeKey(0x4E00, 16, 0, nullptr, 1.0f);
    ASSERT_NE(font->Core().m_GlyphCache.Find(key), nullptr); // remembered, not searched again
    EXPECT_EQ(font->Core().GetAdvance(key), 0.0f);
}

TEST_F(DynamicFontTest, WideGlyphsAreStoredTurned)
{
    Font* font = MakeDejaVuFont(32);
    SKIP_WITHOUT_DEJAVU(font);
    ASSERT_TRUE(Request(*font, "\xE2\x80\x94|")); // em dash, bar
    const CharacterInfo* dash =
        font->Core().m_GlyphCache.Find(font->Core().MakeKey(0x2014, 32, 0, nullptr, 1.0f));
    const CharacterInfo* bar = Glyph(*font, '|', 32);
    ASSERT_NE(dash, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(dash->flipped);
    EXPECT_FALSE(bar->flipped);
    // Turned, the dash is taller than wide in the texture, while its quad stays wide.
    const TexelRect texels = TexelsOf(*dash, font->Core());
    EXPECT_GT(texels.y1 - texels.y0, texels.x1 - texels.x0);
    EXPECT_GT(dash->vert.width, -dash->vert.height);
}

TEST_F(DynamicFontTest, OnlyTheCharactersBetweenTagsAreRequestedInTheirStyle)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    std::vector<FormatChange> changes;
    const std::vector<std::uint16_t> text = U16("<b>A</b>");
    ParseRichText(text.data(), std::int32_t(text.size()), changes);
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_TRUE(Request(*font, "<b>A</b>", 0, 0, &changes));
    ASSERT_EQ(font->Core().m_GlyphCache.Entries().size(), 1u);
    EXPECT_EQ(font->Core().m_GlyphCache.Entries()[0].index, 'A');
    EXPECT_EQ(font->Core().m_GlyphCache.Entries()[0].style, kFontStyleBold);
}

TEST_F(DynamicFontTest, FormatStackPushesChangedCopiesAndKeepsItsBase)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    FormatStack stack;
    stack.Init(0xFFFFFFFFu, 16, 0);
    FormatChange bigger;
    bigger.flags = kFormatSize | kFormatBold;
    bigger.size = 40;
    stack.Apply(bigger);
    EXPECT_EQ(stack.Top().size, 40);
    EXPECT_EQ(stack.Top().style, kFontStyleBold);
    FormatChange closing;
    closing.flags = kFormatClosing | kFormatSize;
    stack.Apply(closing);
    EXPECT_EQ(stack.Top().size, 16);
    stack.Apply(closing); // never below the base entry
    EXPECT_EQ(stack.Depth(), 1u);
}

TEST_F(DynamicFontTest, GrowthDoublesTheShorterSide)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    FontCore& core = font->Core();
    core.m_TextureWidth = core.m_TextureHeight = 256;
    const std::pair<std::uint32_t, std::uint32_t> expected[] = {
        {256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const auto& [w, h] : expected)
    {
        core.GrowTexture(8);
        EXPECT_EQ(core.m_TextureWidth, w);
        EXPECT_EQ(core.m_TextureHeight, h);
        EXPECT_LE(core.m_CellSize, core.m_TextureWidth);
    }
    // A rebuild at size 16 gives cells of at least P(8 x 16) = 128.
    core.m_CellSize = 1;
    ASSERT_TRUE(core.RebuildGlyphTexture());
    EXPECT_GE(core.m_CellSize, 128u);
    EXPECT_EQ(TextureOf(*font).DataWidth(), 1024);
}

TEST_F(DynamicFontTest, RebuildPastTheTextureLimitReportsAndClamps)
{
    Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    FontCore& core = font->Core();
    core.m_TextureWidth = 8192;
    core.m_TextureHeight = 4096;
    ScopedLogCapture capture;
    EXPECT_FALSE(core.RebuildGlyphTexture());
    EXPECT_TRUE(capture.Contains("Failed to update dynamic font (Dynamic) texture; all the needed "
                                 "characters do not fit onto a single texture (max size 4096)."));
    EXPECT_EQ(core.m_TextureWidth, 4096u);
    EXPECT_EQ(core.m_TextureHeight, 4096u);
}

TEST_F(DynamicFontTest, FullTextureGrowsAndKeepsEveryRequestedGlyph)
{
    Font* font = MakeDejaVuFont(48);
    SKIP_WITHOUT_DEJAVU(font);
    std::string text;
    for (int c = 33; c < 127; ++c)
        text.push_back(char(c));
    ASSERT_TRUE(Request(*font, text.c_str()));
    FontCore& core = font->Core();
    EXPECT_GT(std::uint64_t(core.m_TextureWidth) * core.m_TextureHeight, 256u * 256u);
    std::vector<TexelRect> rects;
    for (int c = 33; c < 127; ++c)
    {
        const CharacterInfo* glyph = Glyph(*font, char(c), 48);
        ASSERT_NE(glyph, nullptr) << char(c);
        rects.push_back(TexelsOf(*glyph, core));
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            ASSERT_FALSE(Overlap(rects[i], rects[j])) << i << " " << j;
}

TEST_F(DynamicFontTest, TextureAtItsLimitIsRebuiltWithTheCharactersInUse)
{
    Font* font = MakeDejaVuFont(30);
    SKIP_WITHOUT_DEJAVU(font);
    GetGraphicsCaps().maxTextureSize = 256;
    FontCore& core = font->Core();
    // Frame 1 fills the texture until a glyph finds no room.
    std::uint32_t refused = 0;
    std::int32_t refusedSize = 0;
    for (std::int32_t size = 20; refused == 0 && size <= 120; ++size)
        for (char c = 'A'; c <= 'Z'; ++c)
            if (!core.RenderAndPlaceGlyph(std::uint8_t(c), size, 0, 1.0f))
            {
                refused = std::uint8_t(c);
                refusedSize = size;
                break;
            }
    ASSERT_NE(refused, 0u);
    ASSERT_NE(Glyph(*font, 'A', 20), nullptr);
    // Frame 2 needs only the refused glyph: the texture cannot grow, so it is rebuilt with it.
    Frame() = 2;
    const std::uint16_t character = std::uint16_t(refused);
    ASSERT_TRUE(font->RequestCharacters(&character, 1, refusedSize, 0, nullptr, 1.0f));
    EXPECT_EQ(core.m_TextureWidth, 256u);
    EXPECT_EQ(core.m_TextureHeight, 256u);
    EXPECT_NE(Glyph(*font, char(refused), refusedSize), nullptr);
    EXPECT_EQ(Glyph(*font, 'A', 20), nullptr);
    EXPECT_EQ(core.m_GlyphCache.Entries().size(), 1u);
}

TEST_F(DynamicFontTest, MonochromeRenderingGivesOnlyFullAndEmptyTexels)
{
    Font* font = MakeDejaVuFont(24);
    SKIP_WITHOUT_DEJAVU(font);
    font->Core().m_FontRenderingMode = 2;
    ASSERT_TRUE(Request(*font, "S"));
    const CharacterInfo* s = Glyph(*font, 'S', 24);
    ASSERT_NE(s, nullptr);
    ImageView image;
    ASSERT_TRUE(TextureOf(*font).GetImageReference(image, 0, 0));
    const TexelRect rect = TexelsOf(*s, font->Core());
    int full = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x)
        {
            const std::uint8_t v = image.Row(y)[x];
            EXPECT_TRUE(v == 0 || v == 255) << int(v);
            full += v == 255;
        }
    EXPECT_GT(full, 10);
}

TEST_F(DynamicFontTest, FontWithoutNamesReportsAndFallsBackToArial)
{
    ScopedLogCapture capture;
    Font* font = MakeDynamicFont(16, {});
    EXPECT_TRUE(capture.Contains("Font does not contain font names!"));
    ASSERT_EQ(font->Core().m_FontNames.size(), 1u);
    EXPECT_STREQ(font->Core().m_FontNames[0].c_str(), "Arial");
}

TEST_F(DynamicFontTest, UnreadableEmbeddedDataStillRendersThroughSystemFonts)
{
    ScopedLogCapture capture;
    Font* font = MakeDynamicFont(16, std::vector<char>(64, 'x'), {"DejaVu Sans"});
    EXPECT_TRUE(capture.Contains("Failed to load font from memory"));
    if (FindOSFont("DejaVu Sans", false, false).filePath.empty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ASSERT_TRUE(Request(*font, "A"));
    const CharacterInfo* a = Glyph(*font, 'A', 16);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->advance, 0.0f);
}

TEST_F(DynamicFontTest, HasCharacterOfADynamicFontIsEveryPrintableCode)
{
    Font* font = MakeDynamicFont(16, {}, {"Nope"});
    EXPECT_TRUE(font->HasCharacter(32, 0, 0));
    EXPECT_TRUE(font->HasCharacter(0x4E00, 0, 0));
    EXPECT_FALSE(font->HasCharacter(31, 0, 0));
}

// The overlap test against placed rectangles, across the 64-texel words of the occupancy rows,
// with rectangles of no area (which overlap only what strictly contains them), after more
// placements and after a packer reset.
TEST_F(DynamicFontTest, FitsInCellFollowsThePlacedRectangles)
{
    using namespace TextRendering;
    FontCore& core = MakeAtlasFont()->Core();
    core.m_CellSize = 128;
    core.ResetPacker();
    core.m_PlacedRects = {{0, 0, 10, 10}, {60, 20, 10, 5}};
    const struct
    {
        PackedRect rect;
        bool fits;
    } kCases[] = {
        {{10, 0, 5, 5}, true},    {{9, 9, 2, 2}, false},    {{0, 10, 10, 10}, true},
        {{55, 20, 5, 5}, true},   {{55, 20, 6, 5}, false},  {{63, 24, 2, 1}, false},
        {{64, 25, 1, 1}, true},   {{70, 20, 5, 5}, true},   {{120, 0, 9, 1}, false},
        {{-1, 0, 1, 1}, false},   {{5, 5, 0, 3}, false},    {{10, 5, 0, 3}, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width
                                        << "x" << c.rect.height);
        EXPECT_EQ(core.FitsInCell(c.rect), c.fits);
    }

    core.m_PlacedRects.push_back({100, 100, 0, 10});
    EXPECT_FALSE(core.FitsInCell({95, 102, 10, 2}));
    EXPECT_TRUE(core.FitsInCell({100, 102, 5, 2}));
    core.m_PlacedRects.push_back({20, 40, 30, 30});
    EXPECT_FALSE(core.FitsInCell({49, 69, 4, 4}));

    core.ResetPacker();
    EXPECT_TRUE(core.FitsInCell({0, 0, 128, 128}));
    core.m_PlacedRects = {{64, 64, 1, 1}};
    EXPECT_FALSE(core.FitsInCell({0, 0, 128, 128}));
    EXPECT_TRUE(core.FitsInCell({65, 0, 63, 128}));
}

TEST_F(DynamicFontTest, PlacedRectangleSlidesLeftThenUpUntilItMeetsAnother)
{
    using namespace TextRendering;
    FontCore& core = MakeAtlasFont()->Core();
    core.m_CellSize = 256;
    const struct
    {
        std::vector<PackedRect> placed;
        PackedRect rect;
        PackedRect slid;
    } kCases[] = {
        {{}, {200, 150, 8, 8}, {0, 0, 8, 8}},
        // A rectangle touching only its lowest row stops it; the slide up then meets nothing.
        {{{0, 57, 70, 1}}, {150, 50, 8, 8}, {70, 0, 8, 8}},
        // Across 64-texel words, and the nearest of two blockers in different rows wins.
        {{{3, 10, 2, 2}, {129, 12, 1, 1}}, {200, 10, 4, 4}, {130, 0, 4, 4}},
        // Left past a rectangle that ends above it, then up until a row above holds a placed
        // texel under its span.
        {{{40, 0, 10, 30}, {0, 20, 45, 4}}, {120, 20, 5, 5}, {50, 0, 5, 5}},
        {{{0, 0, 100, 30}, {0, 40, 60, 4}}, {120, 40, 5, 5}, {60, 30, 5, 5}},
        // Already in the corner of two rectangles.
        {{{0, 0, 10, 10}, {10, 0, 5, 3}}, {10, 3, 4, 4}, {10, 3, 4, 4}},
        // A placed rectangle with no texels sends the test through the rectangle list.
        {{{0, 0, 0, 10}, {30, 0, 4, 50}}, {100, 20, 6, 6}, {34, 0, 6, 6}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "slide of " << c.rect.x << "," << c.rect.y);
        core.ResetPacker();
        core.m_PlacedRects = c.placed;
        ASSERT_TRUE(core.FitsInCell(c.rect));
        const PackedRect slid = core.SlideTowardsOrigin(c.rect);
        EXPECT_EQ(slid.x, c.slid.x);
        EXPECT_EQ(slid.y, c.slid.y);
        EXPECT_EQ(slid.width, c.rect.width);
        EXPECT_EQ(slid.height, c.rect.height);
        EXPECT_TRUE(core.FitsInCell(slid));
    }
}
