#include "Runtime/Shaders/ShaderTimeParameters.h"

#include "Runtime/Core/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ShaderTimeParameters, TimeZeroGivesZeroTimesAndUnitCosines)
{
    Vector4f values[5];
    ComputeShaderTimeParameters(0.0f, 1.0f / 60.0f, 1.0f / 60.0f, values);
    EXPECT_EQ(values[0].x + values[0].y + values[0].z + values[0].w, 0.0f);
    EXPECT_EQ(values[1].w, 0.0f);
    EXPECT_EQ(values[2].x, 1.0f);
    EXPECT_EQ(values[2].w, 1.0f);
    EXPECT_EQ(values[4].x, 1.0f / 60.0f);
}

TEST(ShaderTimeParameters, TimesAndClampedDeltas)
{
    Vector4f values[5];
    ComputeShaderTimeParameters(10.0f, 1.0f, 0.0f, values);
    EXPECT_EQ(values[0].x, 10.0f * 0.05f);
    EXPECT_EQ(values[0].w, 30.0f);
    EXPECT_EQ(values[1].y, std::sin(2.5f));
    EXPECT_EQ(values[3].y, std::fmod(20.0f, 3.14159265f));
    EXPECT_EQ(values[4].x, 0.2f);
    EXPECT_EQ(values[4].y, 1.0f / 0.2f);
    EXPECT_EQ(values[4].z, 0.005f);
    EXPECT_EQ(values[4].w, 1.0f / 0.005f);
    ComputeShaderTimeParameters(-1.0f, 0.1f, 0.1f, values);
    EXPECT_LT(values[3].x, 0.0f); // fmod keeps the sign of the time
}
