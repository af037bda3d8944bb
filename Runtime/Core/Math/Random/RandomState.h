#pragma once

#include <cstdint>

struct Vector2f;

// The engine's reproducible generator: xorshift128 (shifts 11, 8, 19) with a fixed seeding
// chain. Same seed, same sequence, bit for bit. Not locked: a generator belongs to one thread.
struct RandomState
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;

    void Seed(uint32_t seed);

    // The next 32-bit value; advances the state.
    uint32_t NextU32();

    // Uniform in [0, 1], both ends reachable.
    float NextFloat01();

    // f * min + (1 - f) * max with f = NextFloat01(): f = 0 gives max, f = 1 gives min.
    float RangeFloat(float min, float max);

    // In [min, max) when min < max, in (max, min] when min > max; min = max returns min
    // without advancing the generator.
    int32_t RangeInt(int32_t min, int32_t max);

    // Uniform inside the unit disc; takes two steps.
    Vector2f UnitCircle();
};

// One link of the seeding chain: the next word is 1812433253 * previous + 1 (mod 2^32).
constexpr uint32_t NextSeedWord(uint32_t previous)
{
    return 1812433253u * previous + 1u;
}

// The float in [0, 1] from the low 23 bits of a step's value.
constexpr float RandomBitsToFloat01(uint32_t value)
{
    // 1/8388607 rounded to float32, the next float above 2^-23, so that 0x7fffff maps to 1.
    constexpr float kInverseMax23 = 1.0f / 8388607.0f;
    return static_cast<float>(value & 0x7fffffu) * kInverseMax23;
}
