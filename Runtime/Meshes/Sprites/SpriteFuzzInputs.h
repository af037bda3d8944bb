#pragma once

#include <cstddef>
#include <cstdint>

// The entry point of the fuzz target for stored sprites, shared with the test that replays its
// corpus under the sanitizers.
enum class SpriteFuzzResult
{
    kBroken = 0,  // a promise was broken: the caller aborts
    kRead = 1,    // the sprite was read with triangles to draw
    kRefused = 2, // the sprite was read without anything to draw, safely
};

// Reads the bytes as a stored sprite (plain byte order, then swapped), prepares its render data,
// asks for its bounds, UVs and physics outline and writes it again. Needs the object model with
// the mesh classes and a device.
SpriteFuzzResult ReadSpriteFuzzInput(const std::uint8_t* data, std::size_t size);
