#include "Runtime/Core/Math/Color/ColorFromTemperature.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"

namespace
{
// NaN counts as 0, so that a broken ratio never leaks out of the unit range.
float Saturate(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// The temperature in thousands of kelvin, within [1, 40].
float KiloKelvin(float kelvin)
{
    if (kelvin < 1000.0f)
        return 1.0f;
    return (kelvin < 40000.0f ? kelvin : 40000.0f) / 1000.0f;
}
} // namespace

ColorRGBA ColorFromTemperature(float kelvin)
{
    const float t = KiloKelvin(kelvin);
    const float t2 = t * t;
    constexpr float kWarmLimit = 6.57f;

    ColorRGBA color(1.0f, 1.0f, 1.0f, 1.0f);
    if (t < kWarmLimit)
    {
        color.g = Saturate((414.271f * t - 399.809f + 111.543f * t2) /
                           (164.143f * t + 2779.24f + 84.7356f * t2));
    }
    else
    {
        color.r =
            Saturate((0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f));
        color.g = Saturate((734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f));
    }
    if (!(t > kWarmLimit))
    {
        color.b = Saturate((348.963f - 523.53f * t + 183.62f * t2) /
                           (2848.82f - 214.52f * t + 78.8614f * t2));
    }
    return color;
}
