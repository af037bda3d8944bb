#pragma once

#include <cstdint>

// The frame index of the streaming vertex buffers: returns the current index and advances it.
std::uint32_t DynamicVBOFrameCounter();
