#pragma once

#include <cstddef>

// The library's general allocation routed to the engine allocator under the 2D physics label,
// 16-byte aligned: the block allocator's chunks and chunk table, chain vertices and the stack
// allocator's overflow all arrive here.
struct Physics2DAllocationCounts
{
    std::size_t liveBlocks = 0;
    std::size_t totalBlocks = 0;
};

Physics2DAllocationCounts GetPhysics2DAllocationCounts();
