#pragma once

#include <cstddef>
#include <cstdint>

// The entry point of the fuzz target for stored 2D textures, shared with the test that replays
// its corpus under the sanitizers.
enum class TextureFuzzResult
{
    kBroken = 0,  // a promise was broken: the caller aborts
    kRead = 1,    // the texture was read with texels that describe its sizes
    kRefused = 2, // the texture was read without texels, safely
};

// Reads the bytes as a stored 2D texture (plain byte order, then swapped), then reads every
// level of every image and writes the texture again. Needs the object model with the texture
// classes.
TextureFuzzResult ReadTexture2DFuzzInput(const std::uint8_t* data, std::size_t size);
