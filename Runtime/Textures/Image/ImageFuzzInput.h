#pragma once

#include <cstddef>
#include <cstdint>

// Runs the PNG and JPEG decoders over arbitrary bytes into an RGBA32 buffer of the size the
// header gives (headers above 4096 x 4096 are left undecoded). False when a decoder broke its
// promises: a failed decoder must report an empty size.
bool DecodeImageFuzzInput(const std::uint8_t* data, std::size_t size);
