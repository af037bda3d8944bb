#include "Classes/UI/ActivityIndicatorImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kSide = 120;

std::vector<unsigned char> Black()
{
    std::vector<unsigned char> image(std::size_t(kSide) * kSide * 4, 0);
    for (std::size_t i = 3; i < image.size(); i += 4)
        image[i] = 255;
    return image;
}

unsigned char Red(const std::vector<unsigned char>& image, int x, int y)
{
    return image[(std::size_t(y) * kSide + std::size_t(x)) * 4];
}

// The first spoke (straight up) is drawn at full strength in the style's shade; the centre and
// everything beyond the indicator's radius keep the image.
TEST(ActivityIndicatorImageTest, SpokesSurroundTheCentreInTheStylesShadeAndSize)
{
    struct Case
    {
        int style;
        double radiusPoints;
        unsigned char shade;
    };
    const Case cases[] = {{0, 18.5, 255}, {1, 10.0, 255}, {2, 10.0, 128}};
    const float pixelsPerPoint = 2.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        std::vector<unsigned char> image = Black();
        DrawActivityIndicator(image, kSide, kSide, c.style, pixelsPerPoint);
        const double radius = c.radiusPoints * pixelsPerPoint;
        const int centre = kSide / 2;
        EXPECT_EQ(Red(image, centre, centre), 0);
        EXPECT_EQ(Red(image, centre, centre - int(radius * 0.75)), c.shade);
        EXPECT_EQ(Red(image, centre, centre - int(radius) - 3), 0);
        EXPECT_EQ(Red(image, centre + int(radius * 0.53), centre - int(radius * 0.53)), 0)
            << "between spokes";
    }
}

TEST(ActivityIndicatorImageTest, NoStyleOrNoRoomDrawsNothing)
{
    const std::vector<unsigned char> black = Black();
    std::vector<unsigned char> image = black;
    DrawActivityIndicator(image, kSide, kSide, -1, 2.0f);
    DrawActivityIndicator(image, kSide, kSide, 0, 0.0f);
    DrawActivityIndicator(image, kSide + 1, kSide, 0, 2.0f);
    EXPECT_EQ(image, black);
}
} // namespace
