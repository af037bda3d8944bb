#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

void SphericalHarmonicsL2::Clear()
{
    for (float& coefficient : sh)
        coefficient = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kCoefficientCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kCoefficientCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const Vector3f& color)
{
    for (int channel = 0; channel < 3; ++channel)
        Coefficient(channel, 0) += color[channel];
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color)
{
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;

    // Basis value times band scale, per coefficient; each channel's share multiplies it.
    const float weights[kCoefficientsPerChannel] = {
        0.2820948f * 0.28209478f,
        (-0.48860252f * y) * -0.32573497f,
        (0.48860252f * z) * 0.32573497f,
        (-0.48860252f * x) * -0.32573497f,
        (1.0925485f * x * y) * 0.2731371f,
        (-1.0925485f * y * z) * -0.2731371f,
        (0.9461747f * (z * z - 0.33333334f)) * 0.07884789f,
        (-1.0925485f * x * z) * -0.2731371f,
        (0.54627424f * (x * x - y * y)) * 0.13656855f,
    };

    constexpr float kLightScale = 2.956793f; // 16 pi / 17
    const float channels[3] = {color.r * kLightScale, color.g * kLightScale, color.b * kLightScale};
    for (int channel = 0; channel < 3; ++channel)
    {
        for (int k = 0; k < kCoefficientsPerChannel; ++k)
            Coefficient(channel, k) += weights[k] * channels[channel];
    }
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kShaderConstantCount]) const
{
    for (int channel = 0; channel < 3; ++channel)
    {
        const float* c = sh + channel * kCoefficientsPerChannel;
        out[channel] = Vector4f(c[3], c[1], c[2], c[0] - c[6]);
        out[3 + channel] = Vector4f(c[4], c[5], 3.0f * c[6], c[7]);
    }
    out[6] = Vector4f(Coefficient(0, 8), Coefficient(1, 8), Coefficient(2, 8), 1.0f);
}
