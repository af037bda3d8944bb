#include "Runtime/Core/Math/Color/ColorFromTemperature.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"

#include <gtest/gtest.h>

namespace
{
struct TemperatureCase
{
    float kelvin;
    float r, g, b; // worked out in double precision from the fitted ratios
};

TEST(ColorFromTemperature, FollowsTheFittedRatios)
{
    const TemperatureCase cases[] = {
        {1000.0f, 1.0f, 0.0416116f, 0.0033367f},  {2000.0f, 1.0f, 0.2538555f, 0.0133016f},
        {3000.0f, 1.0f, 0.4577983f, 0.1478392f},  {6500.0f, 1.0f, 0.9433625f, 0.9827903f},
        {6570.0f, 1.0f, 0.9517204f, 0.9983156f},  {10000.0f, 0.6028888f, 0.7100564f, 1.0f},
        {40000.0f, 0.3291131f, 0.5027520f, 1.0f},
    };
    for (const TemperatureCase& c : cases)
    {
        const ColorRGBA color = ColorFromTemperature(c.kelvin);
        EXPECT_NEAR(color.r, c.r, 2e-6f) << c.kelvin;
        EXPECT_NEAR(color.g, c.g, 2e-6f) << c.kelvin;
        EXPECT_NEAR(color.b, c.b, 2e-6f) << c.kelvin;
        EXPECT_EQ(color.a, 1.0f) << c.kelvin;
    }
}

TEST(ColorFromTemperature, TemperaturesOutsideTheFitAreClampedToItsEnds)
{
    EXPECT_EQ(ColorFromTemperature(500.0f), ColorFromTemperature(1000.0f));
    EXPECT_EQ(ColorFromTemperature(-20.0f), ColorFromTemperature(1000.0f));
    EXPECT_EQ(ColorFromTemperature(100000.0f), ColorFromTemperature(40000.0f));
}

TEST(ColorFromTemperature, NaNGivesChannelsInTheUnitRange)
{
    const ColorRGBA color = ColorFromTemperature(__builtin_nanf(""));
    for (float channel : {color.r, color.g, color.b, color.a})
    {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
    }
}
} // namespace
