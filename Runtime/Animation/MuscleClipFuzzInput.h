#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

// The entry that the muscle-clip fuzz target and its corpus replay share. An input is
//   byte 0: bit 0 set to read with byte swapping; bit 1 set when the data is a compressed
//           rotation curve instead of a muscle clip,
//   the rest: the stored data, read with the stream reader. A muscle clip read is then sampled
//   forwards, backwards and at extreme times; a compressed curve is decompressed and evaluated.
enum class MuscleClipFuzzResult
{
    kRejected, // empty input
    kRead,     // read whole and used
    kPartial,  // the data ended early or held more than the record; what was read was used
};

MuscleClipFuzzResult ReadMuscleClipFuzzInput(const std::uint8_t* data, std::size_t size);

// Well-formed inputs: a muscle clip of streamed, dense and constant curves, and a compressed
// rotation curve, in the machine's byte order.
dynamic_array<std::uint8_t> MakeMuscleClipFuzzSeed();
dynamic_array<std::uint8_t> MakeCompressedCurveFuzzSeed();
