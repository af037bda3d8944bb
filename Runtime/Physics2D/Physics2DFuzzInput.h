#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz input of the 2D physics classes' stored data: the first byte picks the class (modulo
// the class count), the rest is that class's stored bytes. They are read natively and
// byte-swapped into fresh objects, then what the native read kept is written, read and written
// again. Shared by the fuzz target and the suite's replay of its corpus.
enum Physics2DFuzzResult : int
{
    kPhysics2DFuzzStable = 0,
    // The second write of what was read differs from the first: a repair that is not stable.
    kPhysics2DFuzzRewriteDiffers = 1,
};

Physics2DFuzzResult ReadPhysics2DFuzzInput(const std::uint8_t* data, std::size_t size);
std::size_t Physics2DFuzzClassCount();
// A seed: the class's default stored bytes behind its selector.
std::vector<std::uint8_t> Physics2DFuzzDefaultInput(std::size_t classIndex);
