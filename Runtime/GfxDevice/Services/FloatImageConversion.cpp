#include "Runtime/GfxDevice/Services/FloatImageConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::uint32_t EncodeRGB9E5(float r, float g, float b)
{
    static constexpr float kLargest = 65408.0f;
    auto clampChannel = [](float v) { return !(v > 0.0f) ? 0.0f : std::min(v, kLargest); };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    std::uint32_t bits;
    std::memcpy(&bits, &largest, 4);
    int exponent = std::max(int((bits >> 23) & 0xFF) - 127, -16);
    float denominator = float(std::pow(2.0, double(exponent - 8)));
    if (std::floor(double(largest / denominator) + 0.5) == 512.0)
    {
        denominator *= 2.0f;
        ++exponent;
    }
    auto mantissa = [denominator](float v) {
        return std::uint32_t(std::floor(v / denominator + 0.5f));
    };
    return mantissa(r) | (mantissa(g) << 9) | (mantissa(b) << 18) |
           (std::uint32_t(exponent + 16) << 27);
}
