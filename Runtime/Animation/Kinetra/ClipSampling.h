#pragma once

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct Clip;

// The key of each streamed curve that is current at the last sampled time.
struct StreamedKeyCacheEntry
{
    float time;
    float c0, c1, c2, c3;
};

// Per-user state of the streamed part: the current keys, the last sampled time and the byte
// cursor of the first frame not yet applied.
struct StreamedKeyCache
{
    StreamedKeyCacheEntry* entries = nullptr;
    std::uint32_t count = 0;
    float lastTime;
    std::int32_t cursor = 0;
};

struct ClipSamplingState
{
    StreamedKeyCache keyCache;
    std::uint32_t constantCount = 0;
};

// The sampled value of every curve: streamed, dense, then constant.
struct ClipValues
{
    float* values = nullptr;
};

ClipValues* CreateClipValues(std::uint32_t count, memory::Allocator& allocator);
void DestroyClipValues(ClipValues* values, memory::Allocator& allocator);

ClipSamplingState* CreateClipSamplingState(const Clip& clip, memory::Allocator& allocator);
// Produces only the first (totalCount - streamed - dense) constant values.
ClipSamplingState* CreateClipSamplingStateForCount(const Clip& clip, std::uint32_t totalCount,
                                                   memory::Allocator& allocator);
void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator);

// Streamed curve count + dense curve count + constant count.
std::uint32_t ClipTotalCurveCount(const Clip& clip);

// Writes the values at time from the start of values->values, which holds room for the
// clip's total curve count. Frames, keys and rows that the clip's arrays do not hold are not
// read: the walk stops at the first frame that does not fit, and dense rows come only from
// whole rows present.
void SampleClipCurves(const Clip& clip, float time, ClipSamplingState& state, ClipValues& values);
} // namespace kinetra
