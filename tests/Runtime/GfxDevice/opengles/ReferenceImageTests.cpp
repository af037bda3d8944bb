#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{
// The clear-colour reference: 16 x 16 of (51, 102, 153, 255).
RgbaImage ClearColourImage()
{
    RgbaImage image{16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i)
        image.pixels.insert(image.pixels.end(), {51, 102, 153, 255});
    return image;
}

bool Exists(const char* path)
{
    return std::ifstream(path).good();
}
} // namespace

TEST(ReferenceImage, ToleratesTwoStepsPerChannel)
{
    RgbaImage image = ClearColourImage();
    image.pixels[0] += 2;
    image.pixels[6] -= 2;
    EXPECT_TRUE(MatchesReferenceImage(image, "gles_clear_colour"));
}

TEST(ReferenceImage, OnePixelBeyondInTwoHundredFiftySixFailsAndWritesTheImages)
{
    std::remove("gles_clear_colour.actual.png");
    std::remove("gles_clear_colour.diff.png");
    RgbaImage image = ClearColourImage();
    image.pixels[4 * 37 + 1] += 3;
    const ::testing::AssertionResult result = MatchesReferenceImage(image, "gles_clear_colour");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 of 256 pixels"), std::string::npos)
        << result.message();
    EXPECT_TRUE(Exists("gles_clear_colour.actual.png"));
    EXPECT_TRUE(Exists("gles_clear_colour.diff.png"));
    std::remove("gles_clear_colour.actual.png");
    std::remove("gles_clear_colour.diff.png");
}

TEST(ReferenceImage, SizeMismatchAndMissingReferenceFail)
{
    RgbaImage small{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 0)};
    EXPECT_FALSE(MatchesReferenceImage(small, "gles_clear_colour"));
    EXPECT_FALSE(MatchesReferenceImage(small, "no_such_reference"));
    std::remove("no_such_reference.actual.png");
}
