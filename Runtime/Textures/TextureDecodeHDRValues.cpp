#include "Runtime/Textures/TextureDecodeHDRValues.h"

#include <cmath>

namespace
{
// 2^2.2 and 5^2.2 in single precision.
constexpr float kTwoToGamma = 4.5947938f;
constexpr float kFiveToGamma = 34.493244f;

// The sRGB curve to linear, extended above 1 by the 2.2 power.
float SrgbToLinearExtended(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}
} // namespace

Vector4f TextureDecodeHDRValues(int encoding, int linear)
{
    switch (encoding)
    {
    case 1:
    case 7:
        return Vector4f(linear != 0 ? kTwoToGamma : 2.0f, 1.0f, 0.0f, 0.0f);
    case 2:
    case 5:
        return linear != 0 ? Vector4f(kFiveToGamma, 2.2f, 0.0f, 1.0f)
                           : Vector4f(5.0f, 1.0f, 0.0f, 1.0f);
    case 4:
        return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}

Vector4f TextureDecodeHDRValuesWithIntensity(int encoding, int linear, int activeColorSpace,
                                             float intensity)
{
    const float scaled = activeColorSpace == 1 ? SrgbToLinearExtended(intensity) : intensity;
    switch (encoding)
    {
    case 0:
        return Vector4f(scaled, 1.0f, 0.0f, 0.0f);
    case 1:
    case 7:
    {
        const float doubled = 2.0f * intensity;
        return Vector4f(linear != 0 ? SrgbToLinearExtended(doubled) : doubled, 1.0f, 0.0f, 0.0f);
    }
    case 2:
    case 5:
        return linear != 0 ? Vector4f(SrgbToLinearExtended(intensity) * kFiveToGamma, 2.2f, 0.0f, 1.0f)
                           : Vector4f(scaled * 5.0f, 1.0f, 0.0f, 1.0f);
    case 4:
        return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}
