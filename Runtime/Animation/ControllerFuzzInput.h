#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The entry that the controller fuzz target and its corpus replay share. An input is
//   byte 0: bit 0 set to read with byte swapping (stream reads only); bit 1 set to read guided
//           by the class's own type tree instead of the stream reader; bit 2 set to read the
//           compiled constant alone (stream reads) instead of a stored AnimatorController,
//   the rest: the stored data. What was read is then walked (every state machine, state,
//   transition and blend tree, by index and through the name table) and written again.
enum class ControllerFuzzResult
{
    kRejected, // empty input
    kRead,     // read whole
    kPartial,  // the data ended early or held more than the record
};

ControllerFuzzResult ReadControllerFuzzInput(const std::uint8_t* data, std::size_t size);

// Well-formed inputs: a stored controller with parameters, two layers, blend trees, transitions
// and an any-state transition; and its constant alone.
std::vector<std::uint8_t> MakeControllerFuzzSeed();
std::vector<std::uint8_t> MakeControllerConstantFuzzSeed();
