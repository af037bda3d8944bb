#include "Runtime/Core/Math/Random/RandomState4.h"

#include "Runtime/Core/Math/Random/RandomState.h"

void RandomState4::Seed(const uint32_t seeds[4])
{
    constexpr uint32_t kLaneSeedStep = 367;
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        x[lane] = seeds[0] + kLaneSeedStep * lane;
        y[lane] = NextSeedWord(x[lane]);
        z[lane] = NextSeedWord(y[lane]);
        w[lane] = NextSeedWord(z[lane]);
    }
}

void RandomState4::NextU32(uint32_t out[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        const uint32_t t = x[lane] ^ (x[lane] << 11);
        x[lane] = y[lane];
        y[lane] = z[lane];
        z[lane] = w[lane];
        w[lane] = w[lane] ^ (w[lane] >> 19) ^ t ^ (t >> 8);
        out[lane] = w[lane];
    }
}

void RandomState4::NextFloat01(float out[4])
{
    uint32_t values[4];
    NextU32(values);
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = RandomBitsToFloat01(values[lane]);
}
