#include "Runtime/Textures/TextureDecodeHDRValues.h"

#include "Runtime/Core/Math/Color/ColorSpaceConversion.h"

namespace
{
// 2^2.2 and 5^2.2 in single precision.
constexpr float kTwoToGamma = 4.5947938f;
constexpr float kFiveToGamma = 34.493244f;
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
    const float scaled = activeColorSpace == 1 ? GammaToLinearSpace(intensity) : intensity;
    switch (encoding)
    {
    case 0:
        return Vector4f(scaled, 1.0f, 0.0f, 0.0f);
    case 1:
    case 7:
    {
        const float doubled = 2.0f * intensity;
        return Vector4f(linear != 0 ? GammaToLinearSpace(doubled) : doubled, 1.0f, 0.0f, 0.0f);
    }
    case 2:
    case 5:
        return linear != 0 ? Vector4f(GammaToLinearSpace(intensity) * kFiveToGamma, 2.2f, 0.0f, 1.0f)
                           : Vector4f(scaled * 5.0f, 1.0f, 0.0f, 1.0f);
    case 4:
        return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}
