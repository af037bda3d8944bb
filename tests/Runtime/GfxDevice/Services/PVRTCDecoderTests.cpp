#include "Runtime/GfxDevice/Services/PVRTCDecoder.h"
#include "Runtime/Textures/TextureDecompression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

// The blocks below are written by hand from the PVRTC bit layout: a 32-bit modulation word,
// then a colour word whose low half is colour A (bit 0: the modulation mode) and whose high
// half is colour B. The expected texels are worked out in the comments.
namespace
{
using Pixel = std::array<int, 4>;

std::uint32_t OpaqueA(int r5, int g5, int b4)
{
    return 0x8000u | std::uint32_t(r5 << 10) | std::uint32_t(g5 << 5) | std::uint32_t(b4 << 1);
}
std::uint32_t OpaqueB(int r5, int g5, int b5)
{
    return (0x8000u | std::uint32_t(r5 << 10) | std::uint32_t(g5 << 5) | std::uint32_t(b5)) << 16;
}
std::uint32_t TranslucentA(int a3, int r4, int g4, int b3)
{
    return std::uint32_t(a3 << 12) | std::uint32_t(r4 << 8) | std::uint32_t(g4 << 4) |
           std::uint32_t(b3 << 1);
}
std::uint32_t TranslucentB(int a3, int r4, int g4, int b4)
{
    return (std::uint32_t(a3 << 12) | std::uint32_t(r4 << 8) | std::uint32_t(g4 << 4) |
            std::uint32_t(b4))
           << 16;
}
constexpr std::uint32_t kModeBit = 1;

const std::uint32_t kRedAndBlue = OpaqueA(31, 0, 0) | OpaqueB(0, 0, 31);
const std::uint32_t kBlackAndWhite = OpaqueA(0, 0, 0) | OpaqueB(31, 31, 31);

struct Block
{
    std::uint32_t modulation;
    std::uint32_t colours;
};

void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(std::uint8_t(word >> shift));
}

// Blocks in storage order.
std::vector<std::uint8_t> Blocks(const std::vector<Block>& blocks)
{
    std::vector<std::uint8_t> bytes;
    for (const Block& block : blocks)
    {
        AppendLittleEndian(bytes, block.modulation);
        AppendLittleEndian(bytes, block.colours);
    }
    return bytes;
}

std::vector<std::uint8_t> SameBlocks(Block block, int count)
{
    return Blocks(std::vector<Block>(std::size_t(count), block));
}

constexpr std::uint8_t kUntouched = 0x55;

struct Decoded
{
    std::vector<std::uint8_t> rgba;
    int width;
    Pixel At(int x, int y) const
    {
        const std::uint8_t* p = &rgba[std::size_t(y * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded Decode(const std::vector<std::uint8_t>& blocks, int width, int height, bool twoBits,
               int destinationWidth = 0, int destinationHeight = 0)
{
    destinationWidth = destinationWidth != 0 ? destinationWidth : width;
    destinationHeight = destinationHeight != 0 ? destinationHeight : height;
    Decoded out{std::vector<std::uint8_t>(std::size_t(destinationWidth * destinationHeight * 4),
                                          kUntouched),
                destinationWidth};
    DecodePVRTC(out.rgba.data(), blocks.data(), width, height, destinationWidth, destinationHeight,
                twoBits);
    return out;
}

struct TexelCase
{
    int x, y;
    Pixel expected;
};

void ExpectTexels(const Decoded& image, std::initializer_list<TexelCase> cases)
{
    for (const TexelCase& c : cases)
        EXPECT_EQ(image.At(c.x, c.y), c.expected) << "texel (" << c.x << ", " << c.y << ")";
}
} // namespace

// Texels (0..3, 0) carry the codes 0, 1, 2 and 3; every other texel code 0.
constexpr std::uint32_t kFirstRowCodes0123 = 0xE4;

TEST(PVRTCDecoder, FourBitCodesBlendTowardsColourBInEighths)
{
    // Identical blocks leave nothing to interpolate: A is red, B blue; codes weigh 0, 3, 5, 8.
    const Decoded image = Decode(SameBlocks({kFirstRowCodes0123, kRedAndBlue}, 4), 8, 8, false);
    ExpectTexels(image, {{0, 0, {255, 0, 0, 255}},
                         {1, 0, {159, 0, 95, 255}},
                         {2, 0, {95, 0, 159, 255}},
                         {3, 0, {0, 0, 255, 255}},
                         {5, 6, {255, 0, 0, 255}}});
}

TEST(PVRTCDecoder, FourBitPunchThroughModeHalvesAndClearsAlpha)
{
    // Codes weigh 0, 4, 4 with alpha 0, and 8.
    const Decoded image =
        Decode(SameBlocks({kFirstRowCodes0123, kRedAndBlue | kModeBit}, 4), 8, 8, false);
    ExpectTexels(image, {{0, 0, {255, 0, 0, 255}},
                         {1, 0, {127, 0, 127, 255}},
                         {2, 0, {127, 0, 127, 0}},
                         {3, 0, {0, 0, 255, 255}}});
}

TEST(PVRTCDecoder, TranslucentColoursWidenTheirAlpha)
{
    // A: alpha 7 of 3 bits (14 of 4, 238 of 8), red 15 of 4 bits; B: alpha 0, green and blue
    // 15 of 4 bits. Texel (0, 0) is all A, texel (3, 0) all B.
    const std::uint32_t colours = TranslucentA(7, 15, 0, 0) | TranslucentB(0, 0, 15, 15);
    for (bool twoBits : {false, true})
    {
        const std::uint32_t modulation = twoBits ? 1u << 3 : kFirstRowCodes0123;
        const Decoded image = Decode(SameBlocks({modulation, colours}, 4), 8, 8, twoBits);
        SCOPED_TRACE(twoBits ? "2 bits" : "4 bits");
        ExpectTexels(image, {{0, 0, {255, 0, 0, 238}}, {3, 0, {0, 255, 255, 0}}});
    }
}

TEST(PVRTCDecoder, ColoursInterpolateBetweenBlockCentresAndWrapAround)
{
    // Four-bit 8 x 8: the first block (the top left one) has a white colour A, the other three
    // black; every texel is all A. Block centres lie at (2, 2) and (6, 6); texel (0, y) lies
    // halfway between the right-hand block (wrapped) and the first one.
    const Block white{0, OpaqueA(31, 31, 15)};
    const Block black{0, OpaqueA(0, 0, 0)};
    const Decoded image = Decode(Blocks({white, black, black, black}), 8, 8, false);
    ExpectTexels(image, {{2, 2, {255, 255, 255, 255}},
                         {3, 2, {191, 191, 191, 255}}, // three quarters of the first block
                         {4, 2, {127, 127, 127, 255}},
                         {0, 2, {127, 127, 127, 255}},
                         {0, 0, {63, 63, 63, 255}}, // a quarter, across both edges
                         {6, 6, {0, 0, 0, 255}}});
}

TEST(PVRTCDecoder, BlocksLieInMortonOrderWithTheLongerAxisAbove)
{
    // Block i of the data holds a colour A with red 4 x i of 5 bits; each block centre shows
    // its block's colour unblended. Red of 8 bits by i: 0, 33, 66, 99, 132, 165, 198, 231.
    std::vector<Block> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back({0, OpaqueA(4 * i, 0, 0)});
    const std::vector<std::uint8_t> data = Blocks(blocks);
    const int red[8] = {0, 33, 66, 99, 132, 165, 198, 231};
    struct Case
    {
        int width, height;
        int blockIndex[4][4]; // by row, column
    };
    const Case cases[] = {
        {8, 16, {{0, 2}, {1, 3}, {4, 6}, {5, 7}}}, // taller: row bits above
        {16, 8, {{0, 2, 4, 6}, {1, 3, 5, 7}}},     // wider: column bits above
    };
    for (const Case& c : cases)
    {
        const Decoded image = Decode(data, c.width, c.height, false);
        for (int row = 0; row < c.height / 4; ++row)
            for (int column = 0; column < c.width / 4; ++column)
                EXPECT_EQ(image.At(column * 4 + 2, row * 4 + 2),
                          (Pixel{red[c.blockIndex[row][column]], 0, 0, 255}))
                    << c.width << " x " << c.height << " block row " << row << " column " << column;
    }
}

TEST(PVRTCDecoder, SmallImagesDecodeOverTwoByTwoBlocksAndWriteOnlyTheirTexels)
{
    // A 2-bit 8 x 8 image and a 4-bit 4 x 4 one both take four blocks (a 16 x 8 and an 8 x 8
    // grid); only the image's texels reach the 10 x 10 destination. Two-bit direct mode: bit
    // y * 8 + x picks B for texel (x, y); here (1, 0) and (7, 3).
    const Decoded twoBit =
        Decode(SameBlocks({(1u << 1) | (1u << 31), kBlackAndWhite}, 4), 8, 8, true, 10, 10);
    ExpectTexels(twoBit, {{0, 0, {0, 0, 0, 255}},
                          {1, 0, {255, 255, 255, 255}},
                          {7, 3, {255, 255, 255, 255}},
                          {1, 4, {255, 255, 255, 255}},
                          {8, 0, {kUntouched, kUntouched, kUntouched, kUntouched}},
                          {0, 8, {kUntouched, kUntouched, kUntouched, kUntouched}}});

    const Decoded fourBit =
        Decode(SameBlocks({kFirstRowCodes0123, kRedAndBlue}, 4), 4, 4, false, 10, 10);
    ExpectTexels(fourBit, {{3, 0, {0, 0, 255, 255}},
                           {4, 0, {kUntouched, kUntouched, kUntouched, kUntouched}},
                           {0, 4, {kUntouched, kUntouched, kUntouched, kUntouched}}});
}

TEST(PVRTCDecoder, TwoBitInterpolatedModesAverageTheStoredNeighbours)
{
    // Black A, white B, the mode bit set: texels with even x + y are stored, two bits each in
    // row order (slot y * 4 + x / 2), the others averaged. Slot 1, texel (2, 0), holds code 3
    // (weight 8); the rest 0. Bit 0 set chooses a one-axis mode, and then bit 20 (the low bit
    // of slot 10, texel (4, 2)) chooses vertical.
    const std::uint32_t slot1White = 3u << 2;
    struct Case
    {
        const char* mode;
        std::uint32_t modulation;
        std::vector<TexelCase> texels;
    };
    const Case cases[] = {
        {"both axes",
         slot1White,
         {{2, 0, {255, 255, 255, 255}},
          {1, 0, {63, 63, 63, 255}}, // (8 + 0 + 0 + 0 + 2) / 4 = 2
          {3, 0, {63, 63, 63, 255}},
          {2, 1, {63, 63, 63, 255}}}},
        {"horizontal",
         slot1White | 1u,
         {{1, 0, {127, 127, 127, 255}}, // (0 + 8 + 1) / 2 = 4
          {2, 1, {0, 0, 0, 255}}}},
        {"vertical",
         slot1White | 1u | (1u << 20),
         {{2, 1, {127, 127, 127, 255}}, {1, 0, {0, 0, 0, 255}}}},
        // The flag bits are not codes: a flagged texel repeats its high bit.
        {"slot 0 flagged", 2u, {{0, 0, {255, 255, 255, 255}}}},
        {"slot 10 flagged", 1u | (1u << 21), {{4, 2, {255, 255, 255, 255}}}},
        {"slot 10 unflagged", 1u << 20, {{4, 2, {95, 95, 95, 255}}}}, // code 1, weight 3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const Decoded image =
            Decode(SameBlocks({c.modulation, kBlackAndWhite | kModeBit}, 4), 16, 8, true);
        for (const TexelCase& texel : c.texels)
            EXPECT_EQ(image.At(texel.x, texel.y), texel.expected)
                << "texel (" << texel.x << ", " << texel.y << ")";
    }
}

TEST(PVRTCDecoder, AveragingReadsNeighboursInDirectlyCodedBlocks)
{
    // Two-bit 16 x 8: the first block is interpolated with all codes 0, the one to its right
    // (index 2) directly coded with texel (0, 0) on. Texel (7, 0) of the first block averages
    // (6, 0), (8, 0) = the right block's (0, 0), and the two above and below: (0 + 8 + 0 + 0 + 2)
    // / 4 = 2.
    const Block interpolated{0, kBlackAndWhite | kModeBit};
    const Block direct{1u, kBlackAndWhite};
    const Block plain{0, kBlackAndWhite};
    const Decoded image = Decode(Blocks({interpolated, plain, direct, plain}), 16, 8, true);
    ExpectTexels(image, {{7, 0, {63, 63, 63, 255}}, {8, 0, {255, 255, 255, 255}}});
}

TEST(PVRTCDecoder, DecompressTextureImageDecodesTheFourFormats)
{
    const std::vector<std::uint8_t> fourBit = SameBlocks({kFirstRowCodes0123, kRedAndBlue}, 4);
    const std::vector<std::uint8_t> twoBit = SameBlocks({0x8u, kRedAndBlue}, 4);
    struct Case
    {
        TextureFormat format;
        const std::vector<std::uint8_t>* blocks;
    };
    for (const Case& c :
         {Case{kTexFormatPVRTC_RGB2, &twoBit}, Case{kTexFormatPVRTC_RGBA2, &twoBit},
          Case{kTexFormatPVRTC_RGB4, &fourBit}, Case{kTexFormatPVRTC_RGBA4, &fourBit}})
    {
        std::vector<std::uint8_t> out(8 * 8 * 4, kUntouched);
        ASSERT_TRUE(DecompressTextureImage(c.format, kTexFormatRGBA32, 8, 8, c.blocks->data(), 8, 8,
                                           out.data()))
            << "format " << c.format;
        // Texel (3, 0) is all B in both codings.
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 12, out.begin() + 16),
                  (std::vector<std::uint8_t>{0, 0, 255, 255}))
            << "format " << c.format;
    }
}

TEST(PVRTCDecoder, NonPowerOfTwoGridsReadNoBlockBeyondTheirData)
{
    // 12 x 12 at 4 bits holds 3 x 3 blocks; Morton indices of the last row and column reach
    // past the ninth block and decode as empty blocks instead (the sanitizers watch the reads).
    const std::vector<std::uint8_t> data = SameBlocks({0, OpaqueA(31, 0, 0)}, 9);
    const Decoded image = Decode(data, 12, 12, false);
    EXPECT_EQ(image.At(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image.At(10, 10), (Pixel{0, 0, 0, 0}));
}
