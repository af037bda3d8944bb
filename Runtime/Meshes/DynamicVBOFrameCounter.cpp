#include "Runtime/Meshes/DynamicVBOFrameCounter.h"

#include <atomic>

namespace
{
std::atomic<std::uint32_t> s_DynamicVBOFrame{0};
} // namespace

std::uint32_t DynamicVBOFrameCounter()
{
    return s_DynamicVBOFrame.fetch_add(1, std::memory_order_relaxed);
}
