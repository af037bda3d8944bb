#include "Classes/UI/ActivityIndicatorImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr int kSpokes = 12;
constexpr double kTwoPi = 6.283185307179586;

void Blend(unsigned char* pixel, float value, float alpha)
{
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<unsigned char>(
            std::lround(pixel[channel] * (1.0f - alpha) + value * 255.0f * alpha));
    pixel[3] = static_cast<unsigned char>(std::max<float>(pixel[3], alpha * 255.0f));
}
} // namespace

void DrawActivityIndicator(std::vector<unsigned char>& rgba, int width, int height, int style,
                           float pixelsPerPoint)
{
    if (style < 0 || width <= 0 || height <= 0 ||
        rgba.size() < std::size_t(width) * std::size_t(height) * 4 || !(pixelsPerPoint > 0.0f))
        return;
    const double radius = (style == 0 ? 18.5 : 10.0) * pixelsPerPoint;
    const double inner = radius * 0.45;
    const double halfThickness = std::max(radius * 0.09, 0.5);
    const float value = style == 2 ? 0.5f : 1.0f;
    const double cx = width * 0.5;
    const double cy = height * 0.5;
    const int left = std::max(0, int(cx - radius) - 1);
    const int right = std::min(width - 1, int(cx + radius) + 1);
    const int top = std::max(0, int(cy - radius) - 1);
    const int bottom = std::min(height - 1, int(cy + radius) + 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance < inner || distance > radius)
                continue;
            // The nearest spoke, counted clockwise from the top.
            const double angle = std::fmod(std::atan2(dx, -dy) + kTwoPi, kTwoPi);
            const int spoke = int(std::lround(angle / (kTwoPi / kSpokes))) % kSpokes;
            const double spokeAngle = spoke * (kTwoPi / kSpokes);
            const double across = std::fabs(dx * std::cos(spokeAngle) + dy * std::sin(spokeAngle));
            if (across > halfThickness)
                continue;
            const float alpha = 1.0f - 0.75f * float(spoke) / float(kSpokes - 1);
            Blend(&rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4], value, alpha);
        }
}
