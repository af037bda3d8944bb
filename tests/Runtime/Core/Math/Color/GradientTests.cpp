#include "Runtime/Core/Math/Color/Gradient.h"

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Color/ColorRGBALanes4.h"
#include "Runtime/Core/Math/Color/OptimizedGradient.h"
#include "tests/Runtime/Core/Math/Color/ColorTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const ColorRGBA kRed(1, 0, 0, 1);
const ColorRGBA kGreen(0, 1, 0, 1);
const ColorRGBA kBlue(0, 0, 1, 1);
const ColorRGBA kBlack(0, 0, 0, 1);
const ColorRGBA kWhite(1, 1, 1, 1);

ColorRGBA Rgb(const Gradient& gradient, int key)
{
    const ColorRGBA& c = gradient.m_Keys[key];
    return ColorRGBA(c.r, c.g, c.b, 1.0f);
}

ColorRGBA Lane(const ColorRGBALanes4& lanes, int lane)
{
    return ColorRGBA(lanes.r[lane], lanes.g[lane], lanes.b[lane], lanes.a[lane]);
}

Gradient MakeColorGradient(std::initializer_list<GradientColorKey> keys,
                           int32_t mode = kGradientModeBlend)
{
    Gradient gradient;
    gradient.SetColorKeys(keys.begin(), static_cast<int>(keys.size()));
    gradient.m_Mode = mode;
    return gradient;
}

ColorRGBALanes4 EvaluateLanes(const Gradient& gradient, float t0, float t1, float t2, float t3)
{
    const float times[4] = {t0, t1, t2, t3};
    ColorRGBALanes4 lanes;
    if (gradient.m_Mode == kGradientModeBlend)
        gradient.EvaluateBlend4(times, lanes);
    else
        gradient.EvaluateFixed4(times, lanes);
    return lanes;
}

ColorRGBA EvaluateAt(const Gradient& gradient, float time)
{
    return Lane(EvaluateLanes(gradient, time, time, time, time), 0);
}

TEST(GradientDefault, IsTwoOpaqueWhiteKeysInBlendMode)
{
    const Gradient gradient;
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    EXPECT_EQ(gradient.m_Mode, kGradientModeBlend);
    EXPECT_EQ(gradient.m_Keys[0], kWhite);
    EXPECT_EQ(gradient.m_Keys[1], kWhite);
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
    EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);
    for (int i = 2; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(gradient.m_Keys[i], ColorRGBA(0, 0, 0, 0));
        EXPECT_EQ(gradient.m_ColorTimes[i], 0);
        EXPECT_EQ(gradient.m_AlphaTimes[i], 0);
    }
    EXPECT_EQ(sizeof(Gradient), 168u);
}

TEST(GradientSetKeys, QuantisesClampsAndSortsTimes)
{
    const Gradient gradient = MakeColorGradient({{kRed, 0.5f}, {kBlue, 0.2f}});
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_ColorTimes[0], 13107);
    EXPECT_EQ(gradient.m_ColorTimes[1], 32768);
    EXPECT_EQ(Rgb(gradient, 0), kBlue);
    EXPECT_EQ(Rgb(gradient, 1), kRed);

    const Gradient clamped = MakeColorGradient(
        {{kRed, std::numeric_limits<float>::quiet_NaN()}, {kGreen, -3.0f}, {kBlue, 7.0f}});
    EXPECT_EQ(clamped.m_ColorTimes[0], 0);
    EXPECT_EQ(clamped.m_ColorTimes[1], 0);
    EXPECT_EQ(clamped.m_ColorTimes[2], 65535);
}

TEST(GradientSetKeys, EqualTimesKeepTheirOrder)
{
    const Gradient gradient =
        MakeColorGradient({{kRed, 0.5f}, {kGreen, 0.2f}, {kBlue, 0.5f}, {kBlack, 0.1f}});
    const ColorRGBA expected[] = {kBlack, kGreen, kRed, kBlue};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Rgb(gradient, i), expected[i]) << "key " << i;
}

TEST(GradientSetKeys, SortingColourKeysLeavesTheAlphasWithTheirKeys)
{
    Gradient gradient;
    const GradientAlphaKey alphas[] = {{0.25f, 0.0f}, {0.75f, 1.0f}};
    gradient.SetAlphaKeys(alphas, 2);
    const GradientColorKey colors[] = {{kRed, 0.9f}, {kBlue, 0.1f}};
    gradient.SetColorKeys(colors, 2);
    EXPECT_EQ(gradient.m_Keys[0], ColorRGBA(0, 0, 1, 0.25f));
    EXPECT_EQ(gradient.m_Keys[1], ColorRGBA(1, 0, 0, 0.75f));
}

TEST(GradientSetKeys, KeepsAtMostEightKeys)
{
    GradientColorKey keys[10];
    for (int i = 0; i < 10; ++i)
        keys[i] = {ColorRGBA(i / 10.0f, 0, 0, 1), i / 10.0f};
    Gradient gradient;
    gradient.SetColorKeys(keys, 10);
    EXPECT_EQ(gradient.m_NumColorKeys, 8);
    EXPECT_EQ(gradient.m_Keys[7].r, 0.7f);
}

TEST(GradientSetKeys, FewerThanTwoKeysAreRepaired)
{
    Gradient gradient;
    const GradientColorKey one[] = {{kRed, 0.4f}};
    gradient.SetColorKeys(one, 1);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(Rgb(gradient, 0), kRed);
    EXPECT_EQ(Rgb(gradient, 1), kRed);
    EXPECT_EQ(gradient.m_ColorTimes[0], 0);
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);

    const GradientAlphaKey none[] = {{0.3f, 0.5f}};
    gradient.SetAlphaKeys(none, -4);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    EXPECT_EQ(gradient.m_Keys[1].a, gradient.m_Keys[0].a);
    EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);

    gradient.SetColorKeys(nullptr, 3);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(Rgb(gradient, 1), Rgb(gradient, 0));
}

TEST(GradientBlend, InterpolatesInsideTheReachedSegment)
{
    const Gradient blackToWhite = MakeColorGradient({{kBlack, 0.0f}, {kWhite, 1.0f}});
    EXPECT_EQ(EvaluateAt(blackToWhite, 0.5f), ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));

    const Gradient ramp = MakeColorGradient({{kRed, 0.0f}, {kGreen, 0.5f}, {kBlue, 1.0f}});
    // 0.25 scales to 16383.75; the second key sits at 32768, so u = 0.49999237.
    EXPECT_EQ(EvaluateAt(ramp, 0.25f), ColorRGBA(0.5000076f, 0.49999237f, 0.0f, 1.0f));
    EXPECT_EQ(EvaluateAt(ramp, 1.0f), kBlue);
    EXPECT_EQ(EvaluateAt(ramp, 0.0f), kRed);
    EXPECT_EQ(EvaluateAt(ramp, -2.0f), kRed);
    EXPECT_EQ(EvaluateAt(ramp, 3.0f), kBlue);
}

TEST(GradientBlend, KeysAtTheSameTimeGiveTheEarlierKey)
{
    const Gradient atEnd = MakeColorGradient({{kRed, 0.0f}, {kGreen, 1.0f}, {kBlue, 1.0f}});
    EXPECT_EQ(EvaluateAt(atEnd, 1.0f), kGreen);
    const Gradient atStart = MakeColorGradient({{kRed, 0.0f}, {kGreen, 0.0f}, {kBlue, 1.0f}});
    EXPECT_EQ(EvaluateAt(atStart, 0.0f), kRed);
}

TEST(GradientBlend, AlphaUsesItsOwnKeys)
{
    Gradient gradient = MakeColorGradient({{kRed, 0.0f}, {kBlue, 1.0f}});
    const GradientAlphaKey alphas[] = {{0.0f, 0.25f}, {1.0f, 0.75f}};
    gradient.SetAlphaKeys(alphas, 2);
    const ColorRGBALanes4 lanes = EvaluateLanes(gradient, 0.0f, 0.5f, 1.0f, 0.25f);
    EXPECT_EQ(lanes.a[0], 0.0f);
    EXPECT_NEAR(lanes.a[1], 0.5f, 1e-4f);
    EXPECT_EQ(lanes.a[2], 1.0f);
    EXPECT_EQ(lanes.a[3], 0.0f);
}

TEST(GradientEvaluate, FewerThanTwoKeysStayWhiteAndOpaque)
{
    for (int32_t mode : {kGradientModeBlend, kGradientModeFixed})
    {
        Gradient gradient = MakeColorGradient({{kRed, 0.0f}, {kBlue, 1.0f}}, mode);
        gradient.m_NumColorKeys = 1;
        gradient.m_NumAlphaKeys = 0;
        gradient.m_Keys[0].a = 0.2f;
        EXPECT_EQ(EvaluateAt(gradient, 0.5f), kWhite) << "mode " << mode;
    }
}

TEST(GradientFixed, TakesTheFirstKeyAtOrAfterTheTime)
{
    const Gradient gradient =
        MakeColorGradient({{kRed, 0.25f}, {kBlue, 0.75f}}, kGradientModeFixed);
    const ColorRGBALanes4 lanes = EvaluateLanes(gradient, 0.1f, 0.5f, 0.9f, 0.25f);
    EXPECT_EQ(Lane(lanes, 0), kRed);
    EXPECT_EQ(Lane(lanes, 1), kBlue);
    EXPECT_EQ(Lane(lanes, 2), kBlue);
    EXPECT_EQ(Lane(lanes, 3), kRed);
}

TEST(GradientEvaluate, LanesAreIndependent)
{
    const float times[4] = {0.0f, 0.3f, 0.6f, 1.0f};
    for (int32_t mode : {kGradientModeBlend, kGradientModeFixed})
    {
        Gradient gradient =
            MakeColorGradient({{kRed, 0.0f}, {kGreen, 0.4f}, {kBlue, 0.7f}, {kWhite, 0.9f}}, mode);
        const GradientAlphaKey alphas[] = {{1.0f, 0.1f}, {0.0f, 0.5f}, {0.5f, 0.8f}};
        gradient.SetAlphaKeys(alphas, 3);
        const ColorRGBALanes4 together =
            EvaluateLanes(gradient, times[0], times[1], times[2], times[3]);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(Lane(together, lane), EvaluateAt(gradient, times[lane])) << "lane " << lane;
    }
}

TEST(GradientEvaluate, BytesAreRoundedAndClamped)
{
    Gradient gradient = MakeColorGradient({{kBlack, 0.0f}, {ColorRGBA(2, -1, 1, 1), 1.0f}});
    const float times[4] = {0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f};
    ColorRGBA32 out[4];
    gradient.Evaluate4(times, out);
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 128, 255)); // 1 -> 255; -0.5 -> 0; 0.5 -> 128
    EXPECT_EQ(out[1], ColorRGBA32(255, 0, 255, 255));
    EXPECT_EQ(out[3], ColorRGBA32(0, 0, 0, 255));

    gradient.m_Mode = kGradientModeFixed;
    gradient.Evaluate4(times, out);
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 255, 255));
}

TEST(GradientEvaluate, StoredKeyCountsBeyondTheStorageAreBounded)
{
    Gradient gradient = MakeColorGradient({{kRed, 0.0f}, {kBlue, 1.0f}});
    gradient.m_NumColorKeys = 200;
    gradient.m_NumAlphaKeys = 255;
    const float times[4] = {0.0f, 0.3f, 0.6f, 1.0f};
    ColorRGBA32 out[4];
    gradient.Evaluate4(times, out);
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);
    EXPECT_LE(optimized.m_KeyCount, OptimizedGradient::kMaxKeys);
}

TEST(GradientOptimized, DefaultGradientHasThreeTimes)
{
    const Gradient gradient;
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);
    EXPECT_EQ(optimized.m_KeyCount, 3);
    const float expectedTimes[] = {0.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(optimized.m_Times[i], expectedTimes[i]) << i;
        EXPECT_EQ(optimized.m_Colors[i], ColorRGBA32(255, 255, 255, 255)) << i;
    }
    EXPECT_EQ(optimized.m_InverseDeltas[1], 1.0f);
    EXPECT_EQ(optimized.m_InverseDeltas[2], std::numeric_limits<float>::infinity());
}

TEST(GradientOptimized, FixedModeSamplesJustBeforeEachKey)
{
    const Gradient gradient =
        MakeColorGradient({{kRed, 0.25f}, {kBlue, 0.75f}}, kGradientModeFixed);
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);
    // Colour times 16384 and 49151, alpha times 0 and 65535, each lowered by 1/65535.
    const float step = 1.5259022e-5f;
    const float expectedTimes[] = {
        0.0f - step, 16384 * step - step, 49151 * step - step, 1.0f - step, 1.0f, 1.0f, 1.0f, 1.0f};
    const ColorRGBA32 red(255, 0, 0, 255);
    const ColorRGBA32 blue(0, 0, 255, 255);
    const ColorRGBA32 expectedColors[] = {red, red, blue, blue, blue, blue, blue, blue};
    EXPECT_EQ(optimized.m_KeyCount, 5);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(optimized.m_Times[i], expectedTimes[i]) << i;
        EXPECT_EQ(optimized.m_Colors[i], expectedColors[i]) << i;
    }
    EXPECT_EQ(optimized.m_InverseDeltas[1], 1.0f / (expectedTimes[1] - expectedTimes[0]));
    EXPECT_EQ(optimized.m_InverseDeltas[4], 1.0f / (1.0f - expectedTimes[3]));
}

TEST(GradientOptimized, SixteenTimesEndAtOneWithoutOverrunningTheArrays)
{
    GradientColorKey colors[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        colors[i] = {ColorRGBA(i / 8.0f, 0, 0, 1), 0.05f + i * 0.1f};
        alphas[i] = {1.0f, 0.1f + i * 0.1f};
    }
    Gradient gradient;
    gradient.SetColorKeys(colors, 8);
    gradient.SetAlphaKeys(alphas, 8);
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);
    EXPECT_EQ(optimized.m_KeyCount, 16);
    EXPECT_EQ(optimized.m_Times[15], 1.0f);
    for (int k = 1; k < 16; ++k)
    {
        EXPECT_LT(optimized.m_Times[k - 1], optimized.m_Times[k]) << k;
        EXPECT_EQ(optimized.m_InverseDeltas[k],
                  1.0f / (optimized.m_Times[k] - optimized.m_Times[k - 1]))
            << k;
    }
}
} // namespace

TEST(GradientEvaluate32, SingleTimesMatchTheirTable)
{
    const Gradient blackToWhite = MakeColorGradient({{kBlack, 0.0f}, {kWhite, 1.0f}});
    const Gradient fixedRedBlue =
        MakeColorGradient({{kRed, 0.25f}, {kBlue, 0.75f}}, kGradientModeFixed);
    Gradient otherFixedMode = fixedRedBlue;
    otherFixedMode.m_Mode = 7; // any non-zero mode holds each key
    struct Case
    {
        const Gradient* gradient;
        float time;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {&blackToWhite, 0.5f, ColorRGBA32(128, 128, 128, 255)},
        {&blackToWhite, -1.0f, ColorRGBA32(0, 0, 0, 255)},
        {&blackToWhite, 2.0f, ColorRGBA32(255, 255, 255, 255)},
        {&fixedRedBlue, 0.1f, ColorRGBA32(255, 0, 0, 255)},
        {&fixedRedBlue, 0.5f, ColorRGBA32(0, 0, 255, 255)},
        {&fixedRedBlue, 0.9f, ColorRGBA32(0, 0, 255, 255)},
        {&otherFixedMode, 0.5f, ColorRGBA32(0, 0, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.gradient->Evaluate32(c.time), c.expected) << "time " << c.time;

    EXPECT_EQ(fixedRedBlue.EvaluateBlend32(0.5f), ColorRGBA32(128, 0, 128, 255));
    EXPECT_EQ(blackToWhite.EvaluateFixed32(0.5f), ColorRGBA32(255, 255, 255, 255));
}
