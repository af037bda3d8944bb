#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Text/TextGeneratorFuzzInputs.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Text/TextTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// The text generator's fuzz entry over DejaVu Sans: its seed corpus and seeded mutations of it
// keep the layout's promises under the sanitizers.
namespace
{
using Bytes = std::vector<std::uint8_t>;

struct Header
{
    std::int16_t fontSize = 16;
    std::uint8_t scale = 4; // 1.0
    std::uint8_t spacing = 160; // 1.0
    std::uint8_t style = 0;
    std::uint8_t flags = 1; // rich text
    std::int16_t minSize = 10;
    std::int16_t maxSize = 40;
    std::uint8_t anchor = 4;
    float width = 200.0f;
    float height = 50.0f;
    std::uint8_t pivotX = 128;
    std::uint8_t pivotY = 128;
};

void PutInt16(Bytes& out, std::int16_t value)
{
    out.push_back(std::uint8_t(std::uint16_t(value) & 0xFF));
    out.push_back(std::uint8_t(std::uint16_t(value) >> 8));
}

void PutFloat(Bytes& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(bits >> (8 * i)));
}

Bytes Seed(const Header& h, const std::u16string& text)
{
    Bytes out;
    PutInt16(out, h.fontSize);
    out.insert(out.end(), {h.scale, h.spacing, h.style, h.flags});
    PutInt16(out, h.minSize);
    PutInt16(out, h.maxSize);
    out.insert(out.end(), {h.anchor, 0});
    PutFloat(out, h.width);
    PutFloat(out, h.height);
    out.insert(out.end(), {h.pivotX, h.pivotY, 0, 0});
    for (char16_t unit : text)
    {
        out.push_back(std::uint8_t(unit & 0xFF));
        out.push_back(std::uint8_t(unit >> 8));
    }
    return out;
}

class TextGeneratorFuzzSeeds : public TextTest
{
protected:
    static std::vector<std::pair<std::string, Bytes>> Seeds()
    {
        Header bestFit;
        bestFit.flags = 1 | 2;
        Header overflowing;
        overflowing.flags = 1 | 8 | 32 | 64;
        Header zeroSize;
        zeroSize.fontSize = 0;
        zeroSize.width = 0.0f;
        Header negative;
        negative.fontSize = -30;
        negative.minSize = 50;
        negative.maxSize = -5;
        negative.flags = 2;
        Header nanExtents;
        nanExtents.width = std::numeric_limits<float>::quiet_NaN();
        nanExtents.height = std::numeric_limits<float>::infinity();
        nanExtents.anchor = 200;
        return {
            {"valid_plain", Seed(Header(), u"Hello world")},
            {"valid_rich_unclosed", Seed(Header(), u"<b>bold <i>italic <color=#ff0000>red <size=300>big")},
            {"valid_best_fit_wrapping", Seed(bestFit, u"A longer line that must wrap or shrink to fit")},
            {"valid_overflowing", Seed(overflowing, u"one\ntwo\nthree\tfour")},
            {"valid_lone_surrogates", Seed(Header(), std::u16string(u"a\xD800 b\xDC00"))},
            {"valid_zero_size_and_width", Seed(zeroSize, u"zero")},
            {"valid_negative_sizes", Seed(negative, u"negative")},
            {"valid_odd_floats_and_anchor", Seed(nanExtents, u"nan")},
            {"invalid_short_header", Bytes(10, 0x41)},
        };
    }
};
} // namespace

TEST_F(TextGeneratorFuzzSeeds, SeedsKeepTheLayoutsPromises)
{
    TextRendering::Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    ExpectFuzzCorpusResultsAsNamed(
        "text_generator",
        [font](const std::uint8_t* data, std::size_t size) { return ReadTextGeneratorFuzzInput(data, size, *font); },
        TextGeneratorFuzzResult::kBroken, TextGeneratorFuzzResult::kLaidOut, TextGeneratorFuzzResult::kRefused);
}

// Writes the seed corpus; run by hand after a change of the input layout.
TEST_F(TextGeneratorFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : Seeds())
        WriteFuzzSeed("text_generator", name, bytes);
}

// Seeded byte mutations of the seeds keep every promise under the sanitizers.
TEST_F(TextGeneratorFuzzSeeds, MutatedSeedsKeepThePromises)
{
    TextRendering::Font* font = MakeDejaVuFont(16);
    SKIP_WITHOUT_DEJAVU(font);
    std::uint32_t state = 0x7e57u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const auto seeds = Seeds();
    ScopedLogCapture capture;
    for (int round = 0; round < 200; ++round)
    {
        Bytes bytes = seeds[std::size_t(round) % (seeds.size() - 1)].second;
        const int edits = 1 + int(next() % 6);
        for (int e = 0; e < edits && !bytes.empty(); ++e)
        {
            const std::size_t at = next() % bytes.size();
            switch (next() % 3)
            {
            case 0: bytes[at] ^= std::uint8_t(1u << (next() % 8)); break;
            case 1: bytes.push_back(std::uint8_t(next())); break;
            default: bytes[at] = std::uint8_t(next()); break;
            }
        }
        EXPECT_NE(ReadTextGeneratorFuzzInput(bytes.data(), bytes.size(), *font), TextGeneratorFuzzResult::kBroken);
    }
}
