#pragma once

#include <cstddef>
#include <cstdint>

// What the substance kit and the output cache made of arbitrary bytes. The first byte picks
// the reader (low two bits) and how a linked graph is made (bit 2: shuffled outputs with mips;
// bit 3: the first input of each package made constant); the rest is its input:
//   0  one package, linked and computed
//   1  two packages from one input (a little-endian u16 length of the first, then both),
//      pushed into one linker, linked and computed
//   2  a linked block, read by the engine and computed
//   3  an output cache file, read as the cache reads it
// Accepted input must keep the readers' promises: a block the linker wrote is read by the
// engine, computed outputs have their stated size, a cache file read has pixels. Refused
// input must say why. Anything else breaks a promise.
enum class SubstancePackageFuzzResult
{
    kAccepted,
    kRefused,
    kBrokenPromise,
};

SubstancePackageFuzzResult ReadSubstancePackageFuzzInput(const std::uint8_t* data, std::size_t size);
