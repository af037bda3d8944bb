#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"

#include "Platform/Quenix/Box.h"

#include <gtest/gtest.h>

#include <limits>

using VeltaEngine::Color;
using VeltaEngine::Color32;
using VeltaEngine::Vector4;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectBytes(const Color32& c, int r, int g, int b, int a)
{
    EXPECT_EQ(int(c.r), r);
    EXPECT_EQ(int(c.g), g);
    EXPECT_EQ(int(c.b), b);
    EXPECT_EQ(int(c.a), a);
}
} // namespace

TEST(Color32, ConversionFromColorClampsThenTruncates)
{
    ExpectBytes(Color32::FromColor(Color(1, 0.5f, 0.999f, -1)), 255, 127, 254, 0);
    ExpectBytes(Color32::FromColor(Color(2, 1.0f / 255, 0.99999f, kNaN)), 255, 1, 254, 0);
    ExpectBytes(Color32::FromColor(Color(0.0039215f, 0.0039216f, 0, 1)), 0, 1, 0, 255);
}

TEST(Color32, RoundTripThroughColorIsCloseButNotAlwaysTheSame)
{
    const Color c(0.3f, 0.6f, 0.9f, 1.0f);
    const Color back = Color32::ToColor(Color32::FromColor(c));
    EXPECT_FALSE(back.r == c.r);
    EXPECT_FALSE(back == c); // the squared differences add up to more than 1e-10
    EXPECT_EQ(Color32::ToColor(Color32(255, 0, 51, 255)).b, 0.2f);
    const Color white = Color32::ToColor(Color32(255, 255, 255, 255));
    EXPECT_TRUE(white == Color::White());
    EXPECT_EQ(white.r, 1.0f);
}

TEST(Color32, InterpolationWorksOnSignedByteDifferences)
{
    ExpectBytes(Color32::Interpolate(Color32(200, 100, 0, 255), Color32(100, 200, 255, 0), 0.5f),
                150, 150, 127, 127);
    ExpectBytes(Color32::Interpolate(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.999f), 254,
                254, 254, 254);
    ExpectBytes(Color32::Interpolate(Color32(10, 20, 30, 40), Color32(50, 60, 70, 80), 2), 50, 60,
                70, 80);
    ExpectBytes(Color32::Interpolate(Color32(10, 20, 30, 40), Color32(50, 60, 70, 80), -1), 10, 20,
                30, 40);
}

TEST(Color, InterpolationClampsItsParameter)
{
    const Color a(0, 0.5f, 1, 1), b(1, 1, 0, 0);
    const Color beyond = Color::Interpolate(a, b, 2);
    EXPECT_EQ(beyond.r, 1);
    EXPECT_EQ(beyond.b, 0);
    const Color before = Color::Interpolate(a, b, -1);
    EXPECT_EQ(before.g, 0.5f);
    EXPECT_EQ(before.a, 1);
    const Color half = Color::Interpolate(a, b, 0.5f);
    EXPECT_EQ(half.g, 0.75f);
}

TEST(Color, EqualityToleratesOnlyTinyDifferences)
{
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f + 5e-6f, 0.5f, 0.5f - 5e-6f, 1));
    EXPECT_TRUE(Color(0, 0, 0, 0) != Color(0, 0, 0, 1e-5f));
    EXPECT_TRUE(Color(kNaN, 0, 0, 0) != Color(kNaN, 0, 0, 0));
}

TEST(Color, NamedColoursAndArithmetic)
{
    EXPECT_EQ(Color::Yellow().g, 235.0f / 255.0f);
    EXPECT_EQ(Color::Yellow().b, 4.0f / 255.0f);
    EXPECT_EQ(Color(1, 2, 3).a, 1.0f);
    const Color c = (Color(1, 2, 3, 4) - Color(0.5f, 0.5f, 0.5f, 0.5f)) * Color(2, 2, 2, 2) * 0.5f;
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.a, 3.5f);
    EXPECT_EQ(Color(1, 2, 3, 4).GetHashCode(), Vector4(1, 2, 3, 4).HashCode());
    EXPECT_NE(Color(1, 2, 3, 4).GetHashCode(), Color(2, 1, 3, 4).GetHashCode());
}

TEST(Color, ObjectEqualityNeedsABoxedColor)
{
    const Color c(1, kNaN, 0, 1);
    EXPECT_TRUE(c.EqualsObject(Quenix::Box(c)));
    EXPECT_FALSE(c.EqualsObject(Quenix::Box(Vector4(1, kNaN, 0, 1))));
    EXPECT_FALSE(c.EqualsObject(Quenix::Box(Color(1, 0, 0, 1))));
    EXPECT_FALSE(c.EqualsObject(nullptr));
}
