#include "Classes/UI/OrientationSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct RotationCase
{
    int from;
    double degrees;
    int to;
};

TEST(OrientationSupportTest, RotationsTurnOrientationsByTheTable)
{
    const RotationCase cases[] = {
        {1, 90, 3},  {1, -90, 4}, {3, 180, 4}, {3, -180, 4}, {2, 90, 4}, {4, -90, 2},
        {4, 90, 1},  {2, 180, 1}, {1, 0, 1},
    };
    for (const RotationCase& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.from, RotationTransform(c.degrees * M_PI / 180.0)), c.to)
            << c.from << " by " << c.degrees;
}

TEST(OrientationSupportTest, TheTransformBetweenOrientationsTurnsOneIntoTheOther)
{
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to)
                << from << " to " << to;
}

TEST(OrientationSupportTest, AnUnknownOrientationStaysAsItWasWithAMessage)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(0, RotationTransform(M_PI / 2.0)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\n");
}

TEST(OrientationSupportTest, SanitizingAndControllerOrientations)
{
    EXPECT_EQ(SanitizeOrientation(5), 1);
    EXPECT_EQ(SanitizeOrientation(4), 4);
    EXPECT_EQ(SanitizeOrientation(0), 0);
    EXPECT_EQ(ControllerOrientationOf(7), 1);
    EXPECT_EQ(ControllerOrientationOf(3), 3);
    EXPECT_TRUE(IsLandscapeOrientation(4));
    EXPECT_FALSE(IsLandscapeOrientation(2));
}

TEST(OrientationSupportDeathTest, ARotationThatIsNoQuarterTurnStopsTheProcess)
{
    EXPECT_DEATH(OrientationAfterTransform(1, RotationTransform(M_PI / 4.0)),
                 "rotDeg == 0 \\|\\| rotDeg == 90 \\|\\| rotDeg == -90 \\|\\| rotDeg == 180 "
                 "\\|\\| rotDeg == -180");
}
} // namespace
