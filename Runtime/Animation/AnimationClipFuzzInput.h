#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The entry that the clip fuzz target and its corpus replay share. An input is
//   byte 0: bit 0 set to read with byte swapping (stream reads only); bit 1 set to read guided
//           by the clip's own type tree instead of the stream reader,
//   the rest: a stored AnimationClip. The clip read is then sampled over and beyond its range
//   and cut into a sub-range copy, and what was read is written again.
enum class AnimationClipFuzzResult
{
    kRejected, // empty input
    kRead,     // read whole
    kPartial,  // the data ended early or held more than the clip
};

AnimationClipFuzzResult ReadAnimationClipFuzzInput(const std::uint8_t* data, std::size_t size);

// A well-formed input: a legacy clip with every kind of curve, an event and, when compressed,
// its rotations in compressed form.
std::vector<std::uint8_t> MakeAnimationClipFuzzSeed(bool compressed);
