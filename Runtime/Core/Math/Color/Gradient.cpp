#include "Runtime/Core/Math/Color/Gradient.h"

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Color/ColorRGBALanes4.h"
#include "Runtime/Core/Math/Color/OptimizedGradient.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr float kTimeScale = 65535.0f;
// 1/65535 as float32; the colour times are converted with this product.
constexpr float kInverseTimeScale = 1.5259022e-5f;
constexpr float kMinSegmentLength = 1e-5f;

// Stored counts come from data; never walk past the key storage.
int UsableKeyCount(uint8_t count)
{
    return std::min<int>(count, Gradient::kMaxKeys);
}

uint16_t UnitTimeToFraction(float time)
{
    const float clamped = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f; // NaN gives 0
    return static_cast<uint16_t>(clamped * kTimeScale + 0.5f);
}

// Sorts by time, swapping out-of-order neighbours and stepping back after each swap; equal
// times keep their order. swapKeys(j) exchanges entries j and j + 1 with their times.
template <typename Time, typename SwapKeys>
void ExchangeSortByTime(Time* times, int count, SwapKeys swapKeys)
{
    int j = 0;
    while (j + 1 < count)
    {
        if (times[j + 1] < times[j])
        {
            std::swap(times[j], times[j + 1]);
            swapKeys(j);
            j = (j == 0) ? 1 : j - 1;
        }
        else
        {
            ++j;
        }
    }
}

// Each lane's time scaled to the 16-bit key times and clamped between the first and the last.
void ScaleAndClampTimes(const float times[4], const uint16_t* keyTimes, int count, float out[4])
{
    const float first = keyTimes[0];
    const float last = keyTimes[count - 1];
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = std::min(std::max(times[lane] * kTimeScale, first), last);
}

bool AnyLaneAtOrBelow(const float t[4], float keyTime)
{
    return t[0] <= keyTime || t[1] <= keyTime || t[2] <= keyTime || t[3] <= keyTime;
}

// The smallest key index from `from` whose time at least one lane has reached.
int FirstKeyReached(const uint16_t* keyTimes, int from, int count, const float t[4])
{
    int j = from;
    while (j < count && !AnyLaneAtOrBelow(t, keyTimes[j]))
        ++j;
    return j;
}

// Marks the lanes whose time lies at or below keyTime; answers whether all lanes are done.
bool MarkLanesDone(const float t[4], float keyTime, bool done[4])
{
    for (int lane = 0; lane < 4; ++lane)
        done[lane] = done[lane] || keyTime >= t[lane];
    return done[0] && done[1] && done[2] && done[3];
}

// blend(lane, j, u): the lane's value inside segment (key j - 1, key j) at weight u.
template <typename Blend>
void BlendLanes(const uint16_t* keyTimes, int count, const float times[4], Blend blend)
{
    if (count < 2)
        return;
    float t[4];
    ScaleAndClampTimes(times, keyTimes, count, t);
    bool done[4] = {};
    for (int j = FirstKeyReached(keyTimes, 1, count, t); j < count; ++j)
    {
        const float start = keyTimes[j - 1];
        const float end = keyTimes[j];
        const float length = std::max(end - start, kMinSegmentLength);
        for (int lane = 0; lane < 4; ++lane)
        {
            if (!done[lane])
                blend(lane, j, std::min((t[lane] - start) / length, 1.0f));
        }
        if (MarkLanesDone(t, end, done))
            break;
    }
}

// take(lane, j): the lane takes key j's value.
template <typename Take>
void HoldLanes(const uint16_t* keyTimes, int count, const float times[4], Take take)
{
    if (count < 2)
        return;
    float t[4];
    ScaleAndClampTimes(times, keyTimes, count, t);
    bool done[4] = {};
    const int startKey =
        AnyLaneAtOrBelow(t, keyTimes[0]) ? 0 : FirstKeyReached(keyTimes, 1, count, t);
    for (int j = startKey; j < count; ++j)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            if (!done[lane])
                take(lane, j);
        }
        if (MarkLanesDone(t, keyTimes[j], done))
            break;
    }
}

ColorRGBA32 LaneToBytes(const ColorRGBALanes4& lanes, int lane)
{
    return ColorRGBA32(UnitFloatToByte(lanes.r[lane]), UnitFloatToByte(lanes.g[lane]),
                       UnitFloatToByte(lanes.b[lane]), UnitFloatToByte(lanes.a[lane]));
}

void FillOpaqueWhite(ColorRGBALanes4& out)
{
    for (int lane = 0; lane < 4; ++lane)
        out.r[lane] = out.g[lane] = out.b[lane] = out.a[lane] = 1.0f;
}

// Each later copy of a value is overwritten by the last remaining time; returns the new count.
int RemoveRepeatedTimes(float* times, int count)
{
    for (int i = 0; i < count; ++i)
    {
        int j = i + 1;
        while (j < count)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }
    return count;
}
} // namespace

Gradient::Gradient()
{
    m_Keys[0] = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    m_Keys[1] = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTimes[1] = kMaxTime;
    m_AlphaTimes[1] = kMaxTime;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = keys == nullptr ? 0 : std::clamp(count, 0, kMaxKeys);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = UnitTimeToFraction(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);
    // Only the colour channels move with their times: the alphas belong to the alpha keys.
    ExchangeSortByTime(m_ColorTimes, n,
                       [this](int j)
                       {
                           std::swap(m_Keys[j].r, m_Keys[j + 1].r);
                           std::swap(m_Keys[j].g, m_Keys[j + 1].g);
                           std::swap(m_Keys[j].b, m_Keys[j + 1].b);
                       });
    EnsureTwoColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = keys == nullptr ? 0 : std::clamp(count, 0, kMaxKeys);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = UnitTimeToFraction(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);
    ExchangeSortByTime(m_AlphaTimes, n, [this](int j) { std::swap(m_Keys[j].a, m_Keys[j + 1].a); });
    EnsureTwoAlphaKeys();
}

void Gradient::EnsureTwoColorKeys()
{
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = kMaxTime;
}

void Gradient::EnsureTwoAlphaKeys()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = kMaxTime;
}

void Gradient::EvaluateBlend4(const float times[4], ColorRGBALanes4& out) const
{
    FillOpaqueWhite(out);
    BlendLanes(m_ColorTimes, UsableKeyCount(m_NumColorKeys), times,
               [&](int lane, int j, float u)
               {
                   const ColorRGBA& from = m_Keys[j - 1];
                   const ColorRGBA& to = m_Keys[j];
                   out.r[lane] = from.r + u * (to.r - from.r);
                   out.g[lane] = from.g + u * (to.g - from.g);
                   out.b[lane] = from.b + u * (to.b - from.b);
               });
    BlendLanes(m_AlphaTimes, UsableKeyCount(m_NumAlphaKeys), times,
               [&](int lane, int j, float u)
               { out.a[lane] = m_Keys[j - 1].a + u * (m_Keys[j].a - m_Keys[j - 1].a); });
}

void Gradient::EvaluateFixed4(const float times[4], ColorRGBALanes4& out) const
{
    FillOpaqueWhite(out);
    HoldLanes(m_ColorTimes, UsableKeyCount(m_NumColorKeys), times,
              [&](int lane, int j)
              {
                  out.r[lane] = m_Keys[j].r;
                  out.g[lane] = m_Keys[j].g;
                  out.b[lane] = m_Keys[j].b;
              });
    HoldLanes(m_AlphaTimes, UsableKeyCount(m_NumAlphaKeys), times,
              [&](int lane, int j) { out.a[lane] = m_Keys[j].a; });
}

void Gradient::Evaluate4(const float times[4], ColorRGBA32 out[4]) const
{
    ColorRGBALanes4 lanes;
    if (m_Mode == kGradientModeBlend)
        EvaluateBlend4(times, lanes);
    else
        EvaluateFixed4(times, lanes);
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = LaneToBytes(lanes, lane);
}

ColorRGBA32 Gradient::EvaluateBlend32(float time) const
{
    const float times[4] = {time, time, time, time};
    ColorRGBALanes4 lanes;
    EvaluateBlend4(times, lanes);
    return LaneToBytes(lanes, 0);
}

ColorRGBA32 Gradient::EvaluateFixed32(float time) const
{
    const float times[4] = {time, time, time, time};
    ColorRGBALanes4 lanes;
    EvaluateFixed4(times, lanes);
    return LaneToBytes(lanes, 0);
}

ColorRGBA32 Gradient::Evaluate32(float time) const
{
    return m_Mode != kGradientModeBlend ? EvaluateFixed32(time) : EvaluateBlend32(time);
}

void Gradient::BuildOptimized(OptimizedGradient& out) const
{
    constexpr int kMax = OptimizedGradient::kMaxKeys;
    out = OptimizedGradient();
    float* times = out.m_Times;

    int count = 0;
    for (int i = 0; i < UsableKeyCount(m_NumColorKeys); ++i)
        times[count++] = m_ColorTimes[i] * kInverseTimeScale;
    for (int i = 0; i < UsableKeyCount(m_NumAlphaKeys); ++i)
        times[count++] = m_AlphaTimes[i] / kTimeScale;
    count = RemoveRepeatedTimes(times, count);

    // Fixed mode samples just before each key, where the previous key's value still holds.
    if (m_Mode != kGradientModeBlend)
    {
        for (int i = 0; i < count; ++i)
            times[i] -= kInverseTimeScale;
    }

    if (count < 2)
    {
        times[count++] = 1.0f;
    }
    else
    {
        ExchangeSortByTime(times, count, [](int) {});
        if (count >= kMax)
            times[kMax - 1] = 1.0f;
        else
            times[count++] = 1.0f;
    }

    const int paddedCount = (count + 3) & ~3;
    for (int i = count; i < paddedCount; ++i)
        times[i] = 1.0f;
    for (int group = 0; group < paddedCount; group += 4)
        Evaluate4(times + group, out.m_Colors + group);

    out.m_KeyCount = count;
    // Groups of four from k = 1; the last group stops at the end of the arrays.
    for (int k = 1; k < count; k += 4)
    {
        for (int i = k; i < k + 4 && i < kMax; ++i)
            out.m_InverseDeltas[i] = 1.0f / (times[i] - times[i - 1]);
    }
}
