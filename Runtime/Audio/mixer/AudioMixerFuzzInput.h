#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz input of the mixer constant's stored read: the bytes of a stored constant, read in
// the native and the other byte order. A constant that passes validation is then run: every
// snapshot is transitioned to and evaluated, every exposed parameter overridden, every group
// looked up by its identity and name. Shared by the fuzz target and the suite's replay.
enum MixerFuzzResult : int
{
    kMixerFuzzRefused = 0,
    kMixerFuzzRan = 1,
    // The rewrite of what was read differs from the bytes it came from.
    kMixerFuzzRewriteDiffers = 2,
};

MixerFuzzResult ReadMixerConstantFuzzInput(const std::uint8_t* data, std::size_t size);
// A seed: the stored bytes of a small valid constant (two groups, an effect, two snapshots,
// one exposed parameter).
std::vector<std::uint8_t> MixerConstantFuzzSeed();
