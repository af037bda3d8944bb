#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The entry that the avatar fuzz target and its corpus replay share. An input is
//   byte 0: bit 0 set to read with byte swapping (stream reads only); bit 1 set to read guided
//           by the class's own type tree instead of the stream reader; bit 2 set to read an
//           AvatarMask instead of an Avatar,
//   the rest: the stored object. What was read is then checked (the human bone map, the human
//   index repair, the skeletons' parent walks), a human avatar is taken through one frame of
//   retargeting, IK and write-back, and the object is written again.
enum class AvatarFuzzResult
{
    kRejected, // empty input
    kRead,     // read whole
    kPartial,  // the data ended early or held more than the object
};

AvatarFuzzResult ReadAvatarFuzzInput(const std::uint8_t* data, std::size_t size);

// Well-formed inputs: a human avatar of 20 nodes with handles and colliders, or a mask with
// two elements.
std::vector<std::uint8_t> MakeAvatarFuzzSeed(bool mask);
