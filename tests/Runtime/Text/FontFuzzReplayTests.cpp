#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Text/FontFuzzInputs.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Text/TextTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}
void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// A TrueType file of two glyphs, .notdef and "A" (a 400 x 700 unit box on 1000 units to the
// em), with a family named "Fuzz".
Bytes TinyTrueTypeFont()
{
    std::vector<std::pair<std::string, Bytes>> tables;
    Bytes cmap;
    for (std::uint32_t v : {0u, 1u, 3u, 1u})
        Put16(cmap, v);
    Put32(cmap, 12);
    for (std::uint32_t v : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0x41u, 0xFFFFu, 0u, 0x41u, 0xFFFFu,
                            std::uint32_t(1 - 0x41) & 0xFFFF, 1u, 0u, 0u})
        Put16(cmap, v);
    tables.emplace_back("cmap", cmap);
    Bytes glyf;
    for (std::uint32_t v : {1u, 100u, 0u, 500u, 700u, 3u, 0u})
        Put16(glyf, v);
    glyf.insert(glyf.end(), 4, 0x01);
    for (std::uint32_t v : {100u, 400u, 0u, std::uint32_t(-400) & 0xFFFF, 0u, 0u, 700u, 0u})
        Put16(glyf, v);
    tables.emplace_back("glyf", glyf);
    Bytes head;
    Put32(head, 0x00010000);
    Put32(head, 0x00010000);
    Put32(head, 0);
    Put32(head, 0x5F0F3CF5);
    for (std::uint32_t v : {0x000Bu, 1000u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 600u, 700u,
                            0u, 8u, 2u, 0u, 0u})
        Put16(head, v);
    tables.emplace_back("head", head);
    Bytes hhea;
    Put32(hhea, 0x00010000);
    for (std::uint32_t v : {800u, std::uint32_t(-200) & 0xFFFF, 0u, 600u, 0u, 0u, 600u, 1u, 0u,
                            0u, 0u, 0u, 0u, 0u, 0u, 2u})
        Put16(hhea, v);
    tables.emplace_back("hhea", hhea);
    Bytes hmtx;
    for (std::uint32_t v : {500u, 0u, 600u, 100u})
        Put16(hmtx, v);
    tables.emplace_back("hmtx", hmtx);
    Bytes loca;
    for (std::uint32_t v : {0u, 0u, std::uint32_t(glyf.size() / 2)})
        Put16(loca, v);
    tables.emplace_back("loca", loca);
    Bytes maxp;
    Put32(maxp, 0x00010000);
    for (std::uint32_t v : {2u, 4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        Put16(maxp, v);
    tables.emplace_back("maxp", maxp);
    Bytes name;
    for (std::uint32_t v : {0u, 1u, 18u, 3u, 1u, 0x409u, 1u, 8u, 0u})
        Put16(name, v);
    for (char c : std::string("Fuzz"))
        Put16(name, std::uint32_t(c));
    tables.emplace_back("name", name);
    Bytes post;
    Put32(post, 0x00030000);
    Put32(post, 0);
    Put16(post, std::uint32_t(-100) & 0xFFFF);
    Put16(post, 50);
    for (int i = 0; i < 5; ++i)
        Put32(post, 0);
    tables.emplace_back("post", post);

    Bytes file;
    Put32(file, 0x00010000);
    for (std::uint32_t v : {std::uint32_t(tables.size()), 128u, 3u, 16u})
        Put16(file, v);
    std::uint32_t offset = 12 + 16 * std::uint32_t(tables.size());
    for (const auto& [tag, bytes] : tables)
    {
        file.insert(file.end(), tag.begin(), tag.end());
        Put32(file, 0);
        Put32(file, offset);
        Put32(file, std::uint32_t(bytes.size()));
        offset += (std::uint32_t(bytes.size()) + 3) & ~3u;
    }
    for (const auto& table : tables)
    {
        file.insert(file.end(), table.second.begin(), table.second.end());
        file.resize((file.size() + 3) & ~std::size_t(3));
    }
    return file;
}

class FontFuzzSeeds : public TextTest
{
protected:
    Bytes Written(Object& object)
    {
        const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(object);
        return Bytes(bytes.begin(), bytes.end());
    }

    std::vector<std::pair<std::string, Bytes>> Seeds()
    {
        const Bytes tiny = TinyTrueTypeFont();
        const Bytes atlas = Written(*MakeAtlasFont());
        TextRendering::Font* dynamic =
            MakeDynamicFont(16, std::vector<char>(tiny.begin(), tiny.end()), {"Fuzz"});
        return {
            {"valid_atlas_font", atlas},
            {"valid_stored_dynamic_font", Written(*dynamic)},
            {"valid_font_file", tiny},
            {"invalid_font_file_cut_in_its_tables", Bytes(tiny.begin(), tiny.begin() + 100)},
            {"invalid_nothing", Bytes()},
            {"cut_stored_atlas_font", Bytes(atlas.begin(), atlas.begin() + atlas.size() / 2)},
        };
    }
};
} // namespace

TEST_F(FontFuzzSeeds, SeedsKeepTheReadersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("font", ReadFontFuzzInput, FontFuzzResult::kBroken,
                                   FontFuzzResult::kRead, FontFuzzResult::kRefused);
}

// Writes the seed corpus; run by hand after a format change.
TEST_F(FontFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : Seeds())
        WriteFuzzSeed("font", name, bytes);
}

// The hand-made font file opens as the family it names and draws its one glyph.
TEST_F(FontFuzzSeeds, TheTinyFontFileDrawsItsGlyph)
{
    using namespace TextRendering;
    const Bytes tiny = TinyTrueTypeFont();
    Font* font = MakeDynamicFont(20, std::vector<char>(tiny.begin(), tiny.end()), {"Fuzz"});
    ASSERT_FALSE(font->Core().m_FontNames.empty());
    EXPECT_STREQ(font->Core().m_FontNames[0].c_str(), "Fuzz");
    GlyphBitmap bitmap;
    ASSERT_NE(RenderGlyphBitmap(font->Core(), bitmap, 'A', 20, 1.0f, 0), nullptr);
    // 400 x 700 units at 20 pixels to 1000 units: 8 x 14 pixels, advance 600 units = 12.
    EXPECT_EQ(bitmap.width, 8);
    EXPECT_EQ(bitmap.rows, 14);
    EXPECT_EQ(bitmap.advance, 12.0f);
}

// Seeded byte mutations of the seeds keep every promise under the sanitizers.
TEST_F(FontFuzzSeeds, MutatedSeedsKeepThePromises)
{
    std::uint32_t state = 0xf0e7u;
    auto next = [&state]
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const auto seeds = Seeds();
    ScopedLogCapture capture;
    for (int round = 0; round < 150; ++round)
    {
        Bytes bytes = seeds[std::size_t(round) % 3].second;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e)
        {
            const std::size_t at = next() % bytes.size();
            switch (next() % 3)
            {
            case 0: bytes[at] ^= std::uint8_t(1u << (next() % 8)); break;
            case 1: bytes.resize(at); break;
            default: bytes[at] = 0xFF; break;
            }
        }
        EXPECT_NE(ReadFontFuzzInput(bytes.data(), bytes.size()), FontFuzzResult::kBroken);
    }
}
