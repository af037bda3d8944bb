#pragma once

#include <bitset>
#include <cstdint>

class RenderNodeQueue;

// The state a camera's render loop keeps while it draws, as command buffers use it: the
// enabled shader keywords, the flag set while command buffers execute and the queue of the
// camera's render nodes (null outside a camera's rendering).
struct RenderLoopState
{
    static constexpr int kKeywordCount = 256;
    std::bitset<kKeywordCount> keywords;
    std::int32_t commandBufferFlag = 0;
    RenderNodeQueue* nodeQueue = nullptr;
};
