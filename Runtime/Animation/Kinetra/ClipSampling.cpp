#include "Runtime/Animation/Kinetra/ClipSampling.h"

#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

inline float EvaluateKey(const StreamedKeyCacheEntry& e, float time)
{
    const float dt = time - e.time;
    return ((e.c0 * dt + e.c1) * dt + e.c2) * dt + e.c3;
}

// Four curves at a time: the four entries {time, c0, c1, c2} are transposed into lanes and
// c3 gathered, then the same operations as EvaluateKey run lane-wise, so the results are
// identical to the one-by-one remainder.
void EvaluateStreamed(const StreamedKeyCache& cache, float time, float* output)
{
    const StreamedKeyCacheEntry* entries = cache.entries;
    const std::uint32_t count = cache.count;
    std::uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 t = _mm_set1_ps(time);
    for (; i + 4 <= count; i += 4)
    {
        const StreamedKeyCacheEntry* e = entries + i;
        __m128 keyTime = _mm_loadu_ps(&e[0].time);
        __m128 c0 = _mm_loadu_ps(&e[1].time);
        __m128 c1 = _mm_loadu_ps(&e[2].time);
        __m128 c2 = _mm_loadu_ps(&e[3].time);
        _MM_TRANSPOSE4_PS(keyTime, c0, c1, c2);
        const __m128 c3 = _mm_setr_ps(e[0].c3, e[1].c3, e[2].c3, e[3].c3);
        const __m128 dt = _mm_sub_ps(t, keyTime);
        __m128 value = _mm_add_ps(_mm_mul_ps(c0, dt), c1);
        value = _mm_add_ps(_mm_mul_ps(value, dt), c2);
        value = _mm_add_ps(_mm_mul_ps(value, dt), c3);
        _mm_storeu_ps(output + i, value);
    }
#else
    for (; i + 4 <= count; i += 4)
    {
        float result[4];
        for (int lane = 0; lane < 4; ++lane)
            result[lane] = EvaluateKey(entries[i + lane], time);
        std::memcpy(output + i, result, sizeof(result));
    }
#endif
    for (; i < count; ++i)
        output[i] = EvaluateKey(entries[i], time);
}

// Rows come only from whole rows the sample array holds; without any, the values are 0.
void SampleDense(const DenseClip& dense, float time, float* __restrict output)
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
    // The integer part truncated toward zero and the fraction with the sign of x. Beyond the
    // int range (and for NaN) the frame clamps like any other frame past the ends.
    const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    const float limit = 2147483520.0f;
    std::int64_t frame = 0;
    float fraction = 0.0f;
    if (x >= -limit && x <= limit)
    {
        frame = static_cast<std::int64_t>(x);
        fraction = x - static_cast<float>(frame);
    }
    else if (x > limit)
        frame = static_cast<std::int64_t>(limit);
    else if (x < -limit)
        frame = -static_cast<std::int64_t>(limit);
    const std::int64_t last = rows - 1;
    const std::int64_t rowA = std::clamp<std::int64_t>(frame, 0, last);
    const std::int64_t rowB = std::min<std::int64_t>(frame + 1 > 0 ? frame + 1 : 0, last);
    const float* __restrict a = dense.m_SampleArray.Get() + rowA * curves;
    const float* __restrict b = dense.m_SampleArray.Get() + rowB * curves;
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
