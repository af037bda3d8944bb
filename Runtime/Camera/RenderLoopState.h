#pragma once

#include <bitset>
#include <cstdint>

// The state a camera's render loop keeps while it draws, as command buffers use it: the
// enabled shader keywords and the flag set while command buffers execute.
struct RenderLoopState
{
    static constexpr int kKeywordCount = 256;
    std::bitset<kKeywordCount> keywords;
    std::int32_t commandBufferFlag = 0;
};
