#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <gtest/gtest.h>

namespace
{
SphericalHarmonicsL2 Cleared()
{
    SphericalHarmonicsL2 sh;
    for (float& c : sh.sh)
        c = 7.0f;
    sh.Clear();
    return sh;
}

TEST(SphericalHarmonicsL2, AmbientFillsOnlyTheConstantBand)
{
    SphericalHarmonicsL2 sh = Cleared();
    sh.AddAmbient(Vector3f(1.0f, 0.5f, 0.25f));
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
    {
        const float expected = i == 0 ? 1.0f : i == 9 ? 0.5f : i == 18 ? 0.25f : 0.0f;
        EXPECT_EQ(sh.sh[i], expected) << "coefficient " << i;
    }

    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(constants);
    EXPECT_EQ(constants[0], Vector4f(0, 0, 0, 1.0f));
    EXPECT_EQ(constants[1], Vector4f(0, 0, 0, 0.5f));
    EXPECT_EQ(constants[2], Vector4f(0, 0, 0, 0.25f));
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(constants[i], Vector4f(0, 0, 0, 0)) << "vector " << i;
    EXPECT_EQ(constants[6], Vector4f(0, 0, 0, 1));
}

TEST(SphericalHarmonicsL2, DirectionalLightAlongZTouchesOnlyTheZonalCoefficients)
{
    SphericalHarmonicsL2 sh = Cleared();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBA(1, 1, 1, 1));
    // Worked out by hand: basis value x band scale x 16 pi / 17.
    const float zonal0 = 0.2820948f * 0.28209478f * 2.956793f;
    const float zonal2 = 0.48860252f * 0.32573497f * 2.956793f;
    const float zonal6 = 0.9461747f * (1.0f - 0.33333334f) * 0.07884789f * 2.956793f;
    for (int channel = 0; channel < 3; ++channel)
    {
        for (int k = 0; k < 9; ++k)
        {
            const float expected = k == 0 ? zonal0 : k == 2 ? zonal2 : k == 6 ? zonal6 : 0.0f;
            EXPECT_NEAR(sh.Coefficient(channel, k), expected, 1e-7f) << channel << "/" << k;
        }
    }
    EXPECT_NEAR(zonal0, 4.0f / 17.0f, 1e-6f); // 1/(4 pi) x 16 pi/17
}

TEST(SphericalHarmonicsL2, DirectionalLightUsesEveryBasisFunction)
{
    SphericalHarmonicsL2 sh = Cleared();
    const float x = 0.48f, y = -0.6f, z = 0.64f;
    sh.AddDirectionalLight(Vector3f(x, y, z), ColorRGBA(0.5f, 0.0f, 2.0f, 1.0f));
    const double scale = 2.956793;
    const double expected[9] = {
        0.2820948 * 0.28209478,
        0.48860252 * y * 0.32573497,
        0.48860252 * z * 0.32573497,
        0.48860252 * x * 0.32573497,
        1.0925485 * x * y * 0.2731371,
        1.0925485 * y * z * 0.2731371,
        0.9461747 * (z * z - 1.0 / 3.0) * 0.07884789,
        1.0925485 * x * z * 0.2731371,
        0.54627424 * (x * x - y * y) * 0.13656855,
    };
    const double channelColor[3] = {0.5, 0.0, 2.0};
    for (int channel = 0; channel < 3; ++channel)
    {
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_NEAR(sh.Coefficient(channel, k), expected[k] * scale * channelColor[channel],
                        1e-6)
                << channel << "/" << k;
        }
    }

    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(constants);
    const float* blue = sh.sh + 18;
    EXPECT_EQ(constants[2], Vector4f(blue[3], blue[1], blue[2], blue[0] - blue[6]));
    EXPECT_EQ(constants[5], Vector4f(blue[4], blue[5], 3.0f * blue[6], blue[7]));
    EXPECT_EQ(constants[6], Vector4f(sh.sh[8], sh.sh[17], sh.sh[26], 1.0f));
}

TEST(SphericalHarmonicsL2, AddAndAddWeightedAreCoefficientWise)
{
    SphericalHarmonicsL2 a = Cleared();
    SphericalHarmonicsL2 b = Cleared();
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
    {
        a.sh[i] = static_cast<float>(i);
        b.sh[i] = 1.0f + 0.5f * static_cast<float>(i);
    }
    SphericalHarmonicsL2 sum = a;
    sum.Add(b);
    SphericalHarmonicsL2 weighted = a;
    weighted.AddWeighted(b, 0.25f);
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
    {
        EXPECT_EQ(sum.sh[i], a.sh[i] + b.sh[i]);
        EXPECT_EQ(weighted.sh[i], a.sh[i] + b.sh[i] * 0.25f);
    }
}
} // namespace
