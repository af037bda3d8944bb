#pragma once

#include <cstdint>

// Four independent xorshift128 generators stepped side by side, stored lane-major: lane i is
// the generator (x[i], y[i], z[i], w[i]).
struct RandomState4
{
    uint32_t x[4] = {};
    uint32_t y[4] = {};
    uint32_t z[4] = {};
    uint32_t w[4] = {};

    // Only the first lane's seed is used: lane i is seeded from seeds[0] + 367 * i. Callers
    // pass one seed in all four lanes.
    void Seed(const uint32_t seeds[4]);

    // Steps every lane once and writes each lane's value.
    void NextU32(uint32_t out[4]);

    // Steps every lane once; each lane's value converted as RandomState::NextFloat01.
    void NextFloat01(float out[4]);
};
