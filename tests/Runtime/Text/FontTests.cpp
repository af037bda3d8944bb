// The font asset: glyph queries, its stored form and the upgrades of older data.
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Text/TextTestFixture.h"

#include <cstring>

using namespace TextRendering;

namespace
{
// A font as version 1 stored it: line spacing still without the added 1.
struct StoredFontV1
{
    static constexpr const char* kClass = "Font";
    basic_string name = "old";
    float lineSpacing = 10.0f;
    float fontSize = 16.0f;
    float ascent = 12.0f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(ascent, "m_Ascent");
    }
};

// A grid font of version 3: X columns by Y rows of equal cells, with per-character advances.
struct StoredGridFontV3
{
    static constexpr const char* kClass = "Font";
    basic_string name = "grid";
    std::int32_t asciiStart = 32;
    bool grid = true;
    std::int32_t columns = 4, rows = 2;
    std::vector<std::pair<std::int32_t, float>> kerning{{32 + 5, 0.5f}, {32 + 5, 0.75f}};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(3);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(asciiStart, "m_AsciiStartOffset");
        transfer.Transfer(grid, "m_GridFont");
        transfer.Align();
        transfer.Transfer(columns, "m_FontCountX");
        transfer.Transfer(rows, "m_FontCountY");
        transfer.Transfer(kerning, "m_PerCharacterKerning");
    }
};
} // namespace

class FontTest : public TextTest
{
};

TEST_F(FontTest, LookupKeysOfAtlasFontsDropSizeAndStyle)
{
    Font* font = MakeAtlasFont();
    font->m_FontSize = 16;
    FontCore& core = font->Core();
    struct Case
    {
        std::int32_t size, style;
        std::int32_t keySize, keyStyle;
        std::uint32_t warnings;
    };
    const Case cases[] = {
        {0, 0, 16, 0, 0},
        {16, 0, 16, 0, 0},
        {20, 0, 0, 0, kGlyphWarningSizeIgnored},
        {0, 1, 16, 0, kGlyphWarningStyleIgnored},
        {1000, 2, 0, 0, kGlyphWarningSizeIgnored | kGlyphWarningStyleIgnored},
    };
    for (const Case& c : cases)
    {
        std::uint32_t warnings = 0;
        const GlyphKey key = core.MakeKey('a', c.size, c.style, &warnings, 1.0f);
        EXPECT_EQ(key.size, c.keySize) << c.size;
        EXPECT_EQ(key.style, c.keyStyle) << c.size;
        EXPECT_EQ(warnings, c.warnings) << c.size;
    }
    core.m_ConvertCase = kDynamicFontCase;
    EXPECT_EQ(core.MakeKey('a', 1000, 1, nullptr, 1.0f).size, 500);
    EXPECT_EQ(core.MakeKey('a', 1000, 1, nullptr, 1.0f).style, 1);
}

TEST_F(FontTest, CaseConversionCutsToAByteFirst)
{
    Font* font = MakeAtlasFont();
    FontCore& core = font->Core();
    core.m_AsciiStartOffset = 32;
    struct Case
    {
        std::int32_t mode;
        std::uint32_t code;
        std::int32_t index;
    };
    const Case cases[] = {
        {1, 0x141, 'A' - 32}, {1, 'a', 'A' - 32}, {2, 'A', 'a' - 32},
        {2, 0xC1, -63 - 32},  {0, 0x141, 0x141 - 32}, {7, 'a', 'a' - 32},
    };
    for (const Case& c : cases)
    {
        core.m_ConvertCase = c.mode;
        EXPECT_EQ(core.ConvertCharacter(c.code), c.index) << c.mode << " " << c.code;
    }
}

TEST_F(FontTest, QueriesOfAbsentGlyphsAreZero)
{
    Font* font = MakeAtlasFont();
    FontCore& core = font->Core();
    core.m_Tracking = 2.0f;
    EXPECT_EQ(core.GetAdvance(core.MakeKey('a', 0, 0, nullptr, 1.0f)), 10.0f);
    EXPECT_TRUE(font->HasCharacter('a', 0, 0));
    EXPECT_FALSE(font->HasCharacter(0x4E00, 0, 0));
    Rectf uv{1, 1, 1, 1}, vert{1, 1, 1, 1};
    bool flipped = true;
    core.GetCharacterInfo(core.MakeKey(0x4E00, 0, 0, nullptr, 1.0f), uv, vert, flipped);
    EXPECT_EQ(uv, Rectf());
    EXPECT_EQ(vert, Rectf());
    EXPECT_FALSE(flipped);
    EXPECT_EQ(core.GetAdvance(core.MakeKey(0x4E00, 0, 0, nullptr, 1.0f)), 0.0f);
}

TEST_F(FontTest, StoredFormRoundTripsAndDynamicGlyphsAreNotSaved)
{
    Font* source = MakeAtlasFont();
    source->Core().m_KerningValues[{'A', 'V'}] = -1.5f;
    source->Core().m_FontNames.emplace_back("Family");
    source->Core().m_DefaultStyle = 2;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    Font* copy = Produce<Font>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->m_FontSize, 10);
    EXPECT_EQ(copy->m_LineSpacing, 12.0f);
    EXPECT_EQ(copy->Core().m_CharacterRects.size(), source->Core().m_CharacterRects.size());
    EXPECT_EQ(copy->Core().m_CharacterRects[1].advance, 5.0f);
    ASSERT_EQ(copy->Core().m_KerningValues.size(), 1u);
    EXPECT_EQ(*copy->Core().FindKerningPair('A', 'V'), -1.5f);
    EXPECT_STREQ(copy->Core().m_FontNames[0].c_str(), "Family");
    EXPECT_EQ(copy->Core().m_DefaultStyle, 2u);

    // Each stored glyph is 44 bytes: making the font dynamic writes none of them.
    source->Core().m_ConvertCase = kDynamicFontCase;
    const dynamic_array<std::uint8_t> dynamicBytes = WriteObjectBytes(*source);
    EXPECT_EQ(bytes.size() - dynamicBytes.size(), 44u * source->Core().m_CharacterRects.size());
}

TEST_F(FontTest, GlyphRecordIsStoredFieldByField)
{
    Font* font = Produce<Font>();
    CharacterInfo glyph;
    glyph.index = 65;
    glyph.uv = Rectf{0.25f, 0.5f, 0.125f, -0.0625f};
    glyph.vert = Rectf{1, 2, 3, -4};
    glyph.advance = 7.0f;
    glyph.flipped = true;
    font->Core().m_CharacterRects.push_back(glyph);
    const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*font);
    // Name (4 bytes, empty), line spacing, material (12), size, texture (12), five ints, then
    // the glyph count and the glyph.
    const std::size_t at = 4 + 4 + 12 + 4 + 12 + 5 * 4;
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    ASSERT_EQ(count, 1);
    std::uint32_t index = 0;
    float fields[9];
    std::memcpy(&index, bytes.data() + at + 4, 4);
    std::memcpy(fields, bytes.data() + at + 8, sizeof(fields));
    EXPECT_EQ(index, 65u);
    EXPECT_EQ(fields[0], 0.25f);
    EXPECT_EQ(fields[3], -0.0625f);
    EXPECT_EQ(fields[6], 3.0f);
    EXPECT_EQ(fields[8], 7.0f);
    EXPECT_EQ(bytes[at + 4 + 40], 1u); // flipped
}

TEST_F(FontTest, VersionOneGainsALineAndOlderDataDerivesTheDescent)
{
    StoredFontV1 stored;
    Font* font = Produce<Font>();
    SafeReadStored(stored, *font);
    EXPECT_EQ(font->m_LineSpacing, 11.0f);
    EXPECT_EQ(font->m_FontSize, 16);
    EXPECT_EQ(font->Core().m_Descent, 12.0f - 11.0f);
}

TEST_F(FontTest, GridFontBecomesGlyphCells)
{
    StoredGridFontV3 stored;
    Font* font = Produce<Font>();
    SafeReadStored(stored, *font);
    const auto& glyphs = font->Core().m_CharacterRects;
    ASSERT_EQ(glyphs.size(), 8u);
    EXPECT_EQ(font->Core().m_PixelScale, -4.0f);
    EXPECT_EQ(glyphs[5].uv, (Rectf{0.25f, 0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(glyphs[5].advance, 0.75f); // the last pair for the character wins
    EXPECT_EQ(glyphs[4].advance, 1.0f);
    // Without a texture the scale is 1: the cells become unit quads.
    font->ActivateAfterLoad(kAwakeAddedOrCloned);
    EXPECT_EQ(font->Core().m_PixelScale, 1.0f);
    EXPECT_EQ(font->Core().m_CharacterRects[5].vert, (Rectf{0.0f, 0.0f, 1.0f, -1.0f}));
}

TEST_F(FontTest, CharacterIndexAtPositionSumsAdvances)
{
    Font* font = MakeAtlasFont();
    const std::vector<std::uint16_t> abc = U16("abc");
    struct Case
    {
        float x;
        std::int32_t index;
    };
    for (const Case& c : {Case{7.0f, 1}, Case{20.0f, 3}, Case{0.0f, 0}})
        EXPECT_EQ(CharacterIndexAtPosition(*font, abc.data(), 3, 0, 0, c.x), c.index) << c.x;
    const std::vector<std::uint16_t> gap = U16("a\xE4\xB8\x80" "b");
    EXPECT_EQ(CharacterIndexAtPosition(*font, gap.data(), 3, 0, 0, 20.0f), -1);
    EXPECT_EQ(CharacterIndexAtPosition(*font, gap.data(), 3, 0, 0, 2.0f), 0);
    EXPECT_EQ(CharacterIndexAtPosition(*font, nullptr, 0, 0, 0, 2.0f), 0);
}

TEST_F(FontTest, ModulePublishesItsInterfaceUntilCleanup)
{
    InitializeTextRenderingModule();
    ITextRendering* text = GetITextRenderingInterface();
    ASSERT_NE(text, nullptr);
    Font* font = MakeAtlasFont();
    const std::vector<std::uint16_t> ab = U16("ab");
    TextMeshGenerator* record = text->GetGenerator(ab.data(), 2, font, TextMeshSettings());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(text->GetCursorPosition(*record, Rectf(), 2).x, 10.0f);
    CleanupTextRenderingModule();
    EXPECT_EQ(GetITextRenderingInterface(), nullptr);
    EXPECT_EQ(TextMeshGenerator::CachedCount(), 0u);
}
