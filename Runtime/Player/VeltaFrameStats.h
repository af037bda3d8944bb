#pragma once

#include <cstdint>

// The frame statistics that the engine hands to the shell with each present. The shell passes
// the record on without reading it.
struct VeltaFrameStats
{
    std::uint64_t counters[9] = {};
    std::int32_t values0[2] = {};
    std::uint64_t counter9 = 0;
    std::int32_t values1[3] = {};
    std::uint64_t counter10 = 0;
    std::int32_t values2[8] = {};
};
