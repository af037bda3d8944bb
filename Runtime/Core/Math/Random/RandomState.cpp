#include "Runtime/Core/Math/Random/RandomState.h"

#include "Runtime/Core/Math/Vector2.h"

#include <cmath>

void RandomState::Seed(uint32_t seed)
{
    x = seed;
    y = NextSeedWord(x);
    z = NextSeedWord(y);
    w = NextSeedWord(z);
}

uint32_t RandomState::NextU32()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float RandomState::NextFloat01()
{
    return RandomBitsToFloat01(NextU32());
}

float RandomState::RangeFloat(float min, float max)
{
    const float f = NextFloat01();
    return f * min + (1.0f - f) * max;
}

int32_t RandomState::RangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    // Unsigned arithmetic: the span of any two int32 values fits, and the result wraps back
    // into the range without signed overflow.
    const uint32_t unsignedMin = static_cast<uint32_t>(min);
    const uint32_t unsignedMax = static_cast<uint32_t>(max);
    const uint32_t value = NextU32();
    if (min < max)
        return static_cast<int32_t>(unsignedMin + value % (unsignedMax - unsignedMin));
    return static_cast<int32_t>(unsignedMin - value % (unsignedMin - unsignedMax));
}

Vector2f RandomState::UnitCircle()
{
    constexpr float kTwoPi = 6.2831855f;
    const float angle = RangeFloat(0.0f, kTwoPi);
    const float radius = std::sqrt(RangeFloat(0.0f, 1.0f));
    return Vector2f(std::cos(angle) * radius, std::sin(angle) * radius);
}
