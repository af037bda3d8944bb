#include "Runtime/Animation/Kinetra/ClipSampling.h"

#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace kinetra
{
namespace
{
void InitStreamedKeyCache(const StreamedClip& streamed, StreamedKeyCache& cache,
                          memory::Allocator& allocator)
{
    cache.count = streamed.curveCount;
    cache.entries = nullptr;
    if (cache.count != 0)
    {
        void* memory = allocator.Allocate(sizeof(StreamedKeyCacheEntry) * cache.count, 4);
        std::memset(memory, 0, sizeof(StreamedKeyCacheEntry) * cache.count);
        cache.entries = static_cast<StreamedKeyCacheEntry*>(memory);
    }
    cache.lastTime = -std::numeric_limits<float>::infinity();
    cache.cursor = 0;
}

float WordAsFloat(std::uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Applies every frame at or before time. A frame whose keys run past the words ends the walk
// as if the stream ended there; a key of a curve the cache does not have is skipped.
void UpdateStreamedKeyCache(const StreamedClip& streamed, float time, StreamedKeyCache& cache)
{
    if (time == cache.lastTime)
        return;
    if (time < cache.lastTime)
        cache.cursor = 0;
    const std::uint32_t* words = streamed.data.Get();
    const std::uint32_t wordCount = streamed.dataSize;
    std::uint32_t word = static_cast<std::uint32_t>(cache.cursor) / 4;
    while (word + kStreamedFrameHeaderWords <= wordCount)
    {
        const float frameTime = WordAsFloat(words[word]);
        if (!(frameTime <= time))
            break;
        const std::uint32_t keyCount = words[word + 1];
        const std::uint32_t keyWords = wordCount - word - kStreamedFrameHeaderWords;
        if (keyCount > keyWords / kStreamedKeyWords)
            break;
        const std::uint32_t* key = words + word + kStreamedFrameHeaderWords;
        __builtin_prefetch(key + keyCount * kStreamedKeyWords);
        for (std::uint32_t k = 0; k < keyCount; ++k, key += kStreamedKeyWords)
        {
            const std::uint32_t curve = key[0];
            if (curve >= cache.count)
                continue;
            StreamedKeyCacheEntry& entry = cache.entries[curve];
            entry.time = frameTime;
            std::memcpy(&entry.c0, key + 1, 4 * sizeof(float));
        }
        word += kStreamedFrameHeaderWords + keyCount * kStreamedKeyWords;
    }
    cache.cursor = static_cast<std::int32_t>(word * 4);
    cache.lastTime = time;
}

void EvaluateStreamed(const StreamedKeyCache& cache, float time, float* output)
{
    const StreamedKeyCacheEntry* entries = cache.entries;
    const std::uint32_t count = cache.count;
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        float result[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const StreamedKeyCacheEntry& e = entries[i + lane];
            const float dt = time - e.time;
            result[lane] = ((e.c0 * dt + e.c1) * dt + e.c2) * dt + e.c3;
        }
        std::memcpy(output + i, result, sizeof(result));
    }
    for (; i < count; ++i)
    {
        const StreamedKeyCacheEntry& e = entries[i];
        const float dt = time - e.time;
        output[i] = ((e.c0 * dt + e.c1) * dt + e.c2) * dt + e.c3;
    }
}

// Rows come only from whole rows the sample array holds; without any, the values are 0.
void SampleDense(const DenseClip& dense, float time, float* output)
{
    const std::uint32_t curves = dense.m_CurveCount;
    const std::uint64_t storedRows = dense.m_SampleArraySize / curves;
    const std::int64_t rows =
        std::min<std::int64_t>(std::max<std::int32_t>(dense.m_FrameCount, 0),
                               static_cast<std::int64_t>(storedRows));
    if (rows == 0)
    {
        std::fill(output, output + curves, 0.0f);
        return;
    }
    const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole = 0.0f;
    float fraction = std::modf(x, &whole);
    // Frames beyond the int range clamp like any other frame past the ends.
    const float limit = 2147483520.0f;
    const std::int64_t frame =
        std::isnan(whole) ? 0 : static_cast<std::int64_t>(std::clamp(whole, -limit, limit));
    if (std::isnan(fraction))
        fraction = 0.0f;
    const std::int64_t last = rows - 1;
    const std::int64_t rowA = std::clamp<std::int64_t>(frame, 0, last);
    const std::int64_t rowB = std::min<std::int64_t>(frame + 1 > 0 ? frame + 1 : 0, last);
    const float* a = dense.m_SampleArray.Get() + rowA * curves;
    const float* b = dense.m_SampleArray.Get() + rowB * curves;
    for (std::uint32_t i = 0; i < curves; ++i)
        output[i] = a[i] + fraction * (b[i] - a[i]);
}

ClipSamplingState* CreateState(const Clip& clip, std::uint32_t constantCount,
                               memory::Allocator& allocator)
{
    ClipSamplingState* state =
        new (allocator.Allocate(sizeof(ClipSamplingState), alignof(ClipSamplingState)))
            ClipSamplingState();
    state->constantCount = constantCount;
    InitStreamedKeyCache(clip.m_StreamedClip, state->keyCache, allocator);
    return state;
}
} // namespace

ClipValues* CreateClipValues(std::uint32_t count, memory::Allocator& allocator)
{
    ClipValues* values = new (allocator.Allocate(sizeof(ClipValues), alignof(ClipValues))) ClipValues();
    if (count != 0)
    {
        values->values = static_cast<float*>(allocator.Allocate(sizeof(float) * count, 4));
        std::fill(values->values, values->values + count, 0.0f);
    }
    return values;
}

void DestroyClipValues(ClipValues* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    if (values->values != nullptr)
        allocator.Deallocate(values->values);
    allocator.Deallocate(values);
}

ClipSamplingState* CreateClipSamplingState(const Clip& clip, memory::Allocator& allocator)
{
    return CreateState(clip, clip.m_ConstantClip.dataSize, allocator);
}

ClipSamplingState* CreateClipSamplingStateForCount(const Clip& clip, std::uint32_t totalCount,
                                                   memory::Allocator& allocator)
{
    const std::uint32_t varying = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    const std::uint32_t constantCount = totalCount > varying ? totalCount - varying : 0;
    return CreateState(clip, std::min(constantCount, clip.m_ConstantClip.dataSize), allocator);
}

void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    if (state->keyCache.entries != nullptr)
        allocator.Deallocate(state->keyCache.entries);
    allocator.Deallocate(state);
}

std::uint32_t ClipTotalCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount +
           clip.m_ConstantClip.dataSize;
}

void SampleClipCurves(const Clip& clip, float time, ClipSamplingState& state, ClipValues& values)
{
    float* output = values.values;
    if (clip.m_StreamedClip.curveCount != 0)
    {
        UpdateStreamedKeyCache(clip.m_StreamedClip, time, state.keyCache);
        EvaluateStreamed(state.keyCache, time, output);
        output += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        SampleDense(clip.m_DenseClip, time, output);
        output += clip.m_DenseClip.m_CurveCount;
    }
    if (state.constantCount != 0)
        std::memcpy(output, clip.m_ConstantClip.data.Get(), sizeof(float) * state.constantCount);
}
} // namespace kinetra
