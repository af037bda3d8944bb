#include "Runtime/Textures/TextureDecodeHDRValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectNear(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
} // namespace

TEST(TextureDecodeHDRValues, EachEncodingInGammaAndLinearSpace)
{
    struct Case
    {
        int encoding;
        int linear;
        Vector4f expected;
    };
    const Case cases[] = {
        {0, 0, {1, 1, 0, 0}},         {0, 1, {1, 1, 0, 0}},
        {1, 0, {2, 1, 0, 0}},         {1, 1, {4.5947938f, 1, 0, 0}},
        {7, 0, {2, 1, 0, 0}},         {2, 0, {5, 1, 0, 1}},
        {2, 1, {34.493244f, 2.2f, 0, 1}}, {5, 1, {34.493244f, 2.2f, 0, 1}},
        {4, 0, {2, 1, -1, 0}},        {3, 1, {1, 1, 0, 0}},
        {6, 0, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << ", linear " << c.linear);
        ExpectNear(TextureDecodeHDRValues(c.encoding, c.linear), c.expected);
    }
}

TEST(TextureDecodeHDRValues, IntensityOneInGammaSpaceMatchesThePlainValues)
{
    for (int encoding = 0; encoding < 9; ++encoding)
    {
        SCOPED_TRACE(encoding);
        ExpectNear(TextureDecodeHDRValuesWithIntensity(encoding, 0, 0, 1.0f),
                   TextureDecodeHDRValues(encoding, 0));
    }
}

TEST(TextureDecodeHDRValues, IntensityFollowsTheLinearCurve)
{
    EXPECT_NEAR(TextureDecodeHDRValuesWithIntensity(0, 0, 1, 0.5f).x, 0.21404f, 1e-5f);
    EXPECT_FLOAT_EQ(TextureDecodeHDRValuesWithIntensity(0, 0, 1, 0.03f).x, 0.03f / 12.92f);
    EXPECT_FLOAT_EQ(TextureDecodeHDRValuesWithIntensity(1, 1, 0, 0.75f).x, std::pow(1.5f, 2.2f));
    ExpectNear(TextureDecodeHDRValuesWithIntensity(2, 0, 0, 2.0f), {10, 1, 0, 1});
}
