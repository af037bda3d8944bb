#pragma once

#include <cstddef>
#include <cstdint>

// The entry point of the fuzz target for the stored forms of billboard assets, trail renderers
// and skinned mesh renderers, shared with the test that replays its corpus under the
// sanitizers.
enum class RendererFuzzResult
{
    kBroken = 0,  // a promise was broken: the caller aborts
    kRead = 1,    // the object was read with something to draw
    kRefused = 2, // the object was read without anything to draw, safely
};

// The first byte picks the class (its value modulo 3: billboard asset, trail renderer, skinned
// mesh renderer); the rest is read as that class's stored form in both byte orders, then used
// and written again. Needs the object model with the mesh and renderer classes and a device.
RendererFuzzResult ReadRendererFuzzInput(const std::uint8_t* data, std::size_t size);
