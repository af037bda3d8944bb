#include "Runtime/GfxDevice/Services/ETCDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

// Every block below is written by hand from the ETC2 and EAC bit layouts; the comments give
// the fields and the expected pixels worked out from them.
namespace
{
using Pixel = std::array<int, 4>;

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint64_t word)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(word >> shift));
}

std::vector<std::uint8_t> Blocks(std::initializer_list<std::uint64_t> words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t word : words)
        AppendBigEndian(bytes, word);
    return bytes;
}

struct Decoded
{
    std::vector<std::uint8_t> rgba;
    int width;
    Pixel At(int x, int y) const
    {
        const std::uint8_t* p = &rgba[size_t(y * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

using Decoder = void (*)(void*, const void*, int, int, int, int);

Decoded Decode(Decoder decoder, const std::vector<std::uint8_t>& blocks, int width, int height)
{
    Decoded out{std::vector<std::uint8_t>(size_t(width * height * 4), 0x55), width};
    decoder(out.rgba.data(), blocks.data(), width, height, width, height);
    return out;
}

// Individual mode: base colours (1, 3, 5) and (2, 4, 6) in 4 bits, tables 0 and 7, no flip.
// Pixel (0, 0) has index 1 (+8), pixel (3, 3) index 3 (-183), the rest index 0.
constexpr std::uint64_t kIndividual = 0x1234561C'80008001ull;
// Differential mode: (16, 8, 31) and deltas (+3, -4, 0) in 5 bits, tables 1 and 2, flipped
// (top and bottom halves); pixel (1, 3) has index 2 (-9), the rest index 0.
constexpr std::uint64_t kDifferential = 0x8344F82B'00800000ull;
// Pixels (0..3, 0) have indices 0, 1, 2 and 3, the rest index 0.
constexpr std::uint32_t kFirstRowIndices0123 = 0x11001010u;

TEST(ETCDecoder, IndividualModeAddsEachSubBlockModifier)
{
    const Decoded image = Decode(&DecodeETC2RGB, Blocks({kIndividual}), 4, 4);
    EXPECT_EQ(image.At(0, 0), (Pixel{25, 59, 93, 255}));
    EXPECT_EQ(image.At(1, 0), (Pixel{19, 53, 87, 255}));
    EXPECT_EQ(image.At(1, 3), (Pixel{19, 53, 87, 255}));
    EXPECT_EQ(image.At(2, 0), (Pixel{81, 115, 149, 255}));
    EXPECT_EQ(image.At(3, 3), (Pixel{0, 0, 0, 255}));
}

TEST(ETCDecoder, DifferentialModeWithFlipSplitsTopAndBottom)
{
    const Decoded image = Decode(&DecodeETC2RGB, Blocks({kDifferential}), 4, 4);
    EXPECT_EQ(image.At(3, 1), (Pixel{137, 71, 255, 255}));
    EXPECT_EQ(image.At(0, 2), (Pixel{165, 42, 255, 255}));
    EXPECT_EQ(image.At(1, 3), (Pixel{147, 24, 246, 255}));
}

TEST(ETCDecoder, TModeUsesOneColourAndThreeAroundTheOther)
{
    // Red overflows (29 + 3): colours (7, 8, 2) and (4, 12, 6), distance index 5 (32).
    const Decoded image =
        Decode(&DecodeETC2RGB, Blocks({0xEB824C6Bull << 32 | kFirstRowIndices0123}), 4, 4);
    EXPECT_EQ(image.At(0, 0), (Pixel{119, 136, 34, 255}));
    EXPECT_EQ(image.At(1, 0), (Pixel{100, 236, 134, 255}));
    EXPECT_EQ(image.At(2, 0), (Pixel{68, 204, 102, 255}));
    EXPECT_EQ(image.At(3, 0), (Pixel{36, 172, 70, 255}));
}

TEST(ETCDecoder, HModeSpreadsBothColours)
{
    // Green overflows (30 + 3): colours (3, 5, 6) and (9, 5, 3); the first is the smaller, so
    // the distance index is 0b100 (23).
    const Decoded image =
        Decode(&DecodeETC2RGB, Blocks({0x1AF34A9Eull << 32 | kFirstRowIndices0123}), 4, 4);
    EXPECT_EQ(image.At(0, 0), (Pixel{74, 108, 125, 255}));
    EXPECT_EQ(image.At(1, 0), (Pixel{28, 62, 79, 255}));
    EXPECT_EQ(image.At(2, 0), (Pixel{176, 108, 74, 255}));
    EXPECT_EQ(image.At(3, 0), (Pixel{130, 62, 28, 255}));
}

TEST(ETCDecoder, PlanarModeInterpolatesThreeColours)
{
    // Blue overflows (31 + 1): O = (32, 32, 26), H = (63, 64, 26), V = (32, 0, 26) in 6/7/6 bits.
    const Decoded image = Decode(&DecodeETC2RGB, Blocks({0x4040F97F80D4001Aull}), 4, 4);
    EXPECT_EQ(image.At(0, 0), (Pixel{130, 64, 105, 255}));
    EXPECT_EQ(image.At(1, 0), (Pixel{161, 80, 105, 255}));
    EXPECT_EQ(image.At(3, 0), (Pixel{224, 113, 105, 255}));
    EXPECT_EQ(image.At(0, 3), (Pixel{130, 16, 105, 255}));
    EXPECT_EQ(image.At(3, 3), (Pixel{224, 65, 105, 255}));
}

TEST(ETCDecoder, PunchThroughAlphaMakesIndexTwoTransparent)
{
    // The differential block with its opaque bit cleared: index 2 is transparent black and
    // index 0 is the base colour itself.
    const Decoded clear =
        Decode(&DecodeETC2RGBA1, Blocks({kDifferential & ~(std::uint64_t(2) << 32)}), 4, 4);
    EXPECT_EQ(clear.At(1, 3), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(clear.At(3, 1), (Pixel{132, 66, 255, 255}));
    EXPECT_EQ(clear.At(0, 2), (Pixel{156, 33, 255, 255}));

    const Decoded opaque = Decode(&DecodeETC2RGBA1, Blocks({kDifferential}), 4, 4);
    EXPECT_EQ(opaque.rgba, Decode(&DecodeETC2RGB, Blocks({kDifferential}), 4, 4).rgba);

    // In T mode, too, index 2 becomes transparent without the opaque bit.
    const Decoded tMode = Decode(
        &DecodeETC2RGBA1, Blocks({(0xEB824C69ull << 32) | kFirstRowIndices0123}), 4, 4);
    EXPECT_EQ(tMode.At(2, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(tMode.At(1, 0), (Pixel{100, 236, 134, 255}));
}

std::uint64_t EacBlock(int base, int multiplier, int table, const int (&indices)[16])
{
    std::uint64_t word = std::uint64_t(base) << 56 | std::uint64_t(multiplier) << 52 |
                         std::uint64_t(table) << 48;
    for (int k = 0; k < 16; ++k) // k = x * 4 + y
        word |= std::uint64_t(indices[k]) << (45 - 3 * k);
    return word;
}

TEST(ETCDecoder, EacAlphaScalesItsModifiers)
{
    // Base 100, multiplier 3, table 13 {-1, -2, -3, -10, 0, 1, 2, 9}.
    const int indices[16] = {7, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0};
    // Base 250, multiplier 15, table 0: index 7 is +14 x 15 and clamps at 255.
    const int bright[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const Decoded image =
        Decode(&DecodeETC2RGBA8,
               Blocks({EacBlock(100, 3, 13, indices), kIndividual, EacBlock(250, 15, 0, bright),
                       kIndividual}),
               8, 4);
    EXPECT_EQ(image.At(0, 0), (Pixel{25, 59, 93, 127}));
    EXPECT_EQ(image.At(0, 1)[3], 70);
    EXPECT_EQ(image.At(2, 2)[3], 100);
    EXPECT_EQ(image.At(3, 3)[3], 97);
    EXPECT_EQ(image.At(5, 2)[3], 255);
    EXPECT_EQ(image.At(5, 2)[0], 19);
}

TEST(ETCDecoder, EdgeBlocksAreClippedToTheDestination)
{
    // A 6x6 image: four blocks of one colour each (individual mode, all indices 0, table 0).
    const std::uint64_t red = 0xFF000000'00000000ull, green = 0x00FF0000'00000000ull,
                        blue = 0x0000FF00'00000000ull, grey = 0x88888800'00000000ull;
    std::vector<std::uint8_t> rgba(6 * 6 * 4 + 16, 0x55);
    DecodeETC2RGB(rgba.data(), Blocks({red, green, blue, grey}).data(), 6, 6, 6, 6);
    Decoded image{rgba, 6};
    EXPECT_EQ(image.At(3, 0), (Pixel{255, 2, 2, 255}));
    EXPECT_EQ(image.At(4, 0), (Pixel{2, 255, 2, 255}));
    EXPECT_EQ(image.At(5, 3), (Pixel{2, 255, 2, 255}));
    EXPECT_EQ(image.At(0, 4), (Pixel{2, 2, 255, 255}));
    EXPECT_EQ(image.At(5, 5), (Pixel{138, 138, 138, 255}));
    for (size_t i = 6 * 6 * 4; i < rgba.size(); ++i)
        EXPECT_EQ(rgba[i], 0x55) << "byte " << i << " past the destination was written";
}

TEST(ETCDecoder, NothingIsWrittenForEmptyInput)
{
    std::vector<std::uint8_t> rgba(16, 0x55);
    const auto blocks = Blocks({kIndividual});
    DecodeETC2RGB(rgba.data(), blocks.data(), 0, 4, 4, 4);
    DecodeETC2RGB(rgba.data(), nullptr, 4, 4, 4, 4);
    DecodeETC2RGB(rgba.data(), blocks.data(), 4, 4, 0, 1);
    EXPECT_EQ(rgba, std::vector<std::uint8_t>(16, 0x55));
}
} // namespace
