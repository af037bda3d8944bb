#include "Runtime/GfxDevice/SpriteOutlineBitmap.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An image from rows of characters: '#' opaque (alpha 255), '.' transparent, a digit d an
// alpha of d * 10.
std::vector<std::uint8_t> Image(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> pixels;
    for (const std::string& row : rows)
        for (const char c : row)
        {
            const std::uint8_t alpha = c == '#' ? 255 : c == '.' ? 0 : std::uint8_t((c - '0') * 10);
            pixels.insert(pixels.end(), {200, 100, 50, alpha});
        }
    return pixels;
}

// The corner grid as rows of '#' and '.'.
std::vector<std::string> Corners(const SpriteOutlineBitmap& bitmap)
{
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    {
        std::string row;
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            row += bitmap.CornerSet(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

SpriteOutlineBitmap Build(const std::vector<std::string>& rows, std::uint8_t threshold,
                          std::uint32_t radius)
{
    const std::vector<std::uint8_t> pixels = Image(rows);
    return SpriteOutlineBitmap(pixels.data(), std::int32_t(rows[0].size()),
                               std::int32_t(rows.size()), threshold, radius);
}

struct CornerCase
{
    const char* name;
    std::vector<std::string> image;
    std::uint8_t threshold;
    std::uint32_t radius;
    std::vector<std::string> corners;
};

class SpriteOutlineBitmapCorners : public testing::TestWithParam<CornerCase>
{
};

TEST_P(SpriteOutlineBitmapCorners, MarkTheFourCornersOfEveryOpaquePixel)
{
    const CornerCase& c = GetParam();
    const SpriteOutlineBitmap bitmap = Build(c.image, c.threshold, c.radius);
    EXPECT_EQ(bitmap.Width(), std::int32_t(c.image[0].size()) + 1);
    EXPECT_EQ(bitmap.Height(), std::int32_t(c.image.size()) + 1);
    EXPECT_EQ(Corners(bitmap), c.corners);
}

INSTANTIATE_TEST_SUITE_P(
    Images, SpriteOutlineBitmapCorners,
    testing::Values(
        CornerCase{"SingleOpaquePixel", {"#"}, 0, 0, {"##", "##"}},
        CornerCase{"FullyTransparent", {"..", ".."}, 0, 0, {"...", "...", "..."}},
        // Alpha 50 against a threshold of 50 is not opaque; 60 is.
        CornerCase{"AlphaEqualToThresholdIsTransparent", {"56"}, 50, 0, {".##", ".##"}},
        CornerCase{"ThresholdZeroTakesAlphaOne", {"1."}, 0, 0, {"##.", "##."}},
        // Radius 1 around the centre of 5 x 5 adds the four edge neighbours, no diagonals.
        CornerCase{"CityBlockDilation",
                   {".....", ".....", "..#..", ".....", "....."},
                   0,
                   1,
                   {"......", "..##..", ".####.", ".####.", "..##..", "......"}},
        CornerCase{"DilationOfNothingAddsNothing", {"...", "..."}, 0, 4,
                   {"....", "....", "...."}}),
    [](const testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

TEST(SpriteOutlineBitmap, DistanceTransformGivesCityBlockDistancesAndWidthPlusHeightForNone)
{
    const std::vector<std::uint8_t> pixels = Image({"#..", "..."});
    SpriteOutlineBitmap bitmap(pixels.data(), 3, 2, 0, 0);
    // Measure on a grid of the bitmap's size (4 x 3 corners) with one set bit at (3, 2).
    LabelledBitArray bits(kMemTempAlloc);
    bits.Resize(12, false);
    bits.Set(11, true);
    std::uint32_t distances[12];
    ASSERT_TRUE(bitmap.DistanceTransform(distances, bits));
    EXPECT_EQ(std::vector<std::uint32_t>(distances, distances + 12),
              (std::vector<std::uint32_t>{5, 4, 3, 2, 4, 3, 2, 1, 3, 2, 1, 0}));

    LabelledBitArray empty(kMemTempAlloc);
    empty.Resize(12, false);
    ASSERT_TRUE(bitmap.DistanceTransform(distances, empty));
    EXPECT_EQ(distances[0], 7u);
    EXPECT_EQ(distances[11], 7u);
    EXPECT_FALSE(bitmap.DistanceTransform(nullptr, empty));
}

TEST(SpriteOutlineBitmap, EmptyOrNegativeSizesGiveAnEmptyGridWithoutReadingPixels)
{
    // No pixel is read, so no pixel memory is needed; the dilation of an empty grid is refused.
    const SpriteOutlineBitmap empty(nullptr, 0, 0, 0, 3);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 1);
    EXPECT_FALSE(empty.CornerSet(0, 0));

    const SpriteOutlineBitmap negative(nullptr, -4, 2, 0, 0);
    EXPECT_EQ(negative.Width(), 1);
    EXPECT_EQ(negative.Height(), 3);
    EXPECT_FALSE(negative.CornerSet(0, 2));
}

} // namespace
