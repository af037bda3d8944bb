#include "Runtime/Core/Math/Curves/AnimationCurve.h"

#include "Runtime/Core/Math/Curves/CurveValueComponents.h"
#include "Runtime/Core/Math/Curves/MakeKeyAtTime.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace CurveValue;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Zero-length segments (for example the last key paired with itself) stay finite.
constexpr float kMinCacheSegmentLength = 1e-4f;
// Clamped caches before the first key reach this far back.
constexpr float kPreClampCacheSpan = 1000.0f;
// Times this close count as the same in ExtractTimeRange.
constexpr float kExtractTimeTolerance = 0.001f;
constexpr float kMinSmoothingDistance = 1e-5f;

float RepeatTime(float time, float first, float length)
{
    return first + ((time - first) - length * std::floor((time - first) / length));
}

float PingPongTime(float time, float first, float length)
{
    float d = time - first;
    d = d - 2.0f * length * std::floor(d / (2.0f * length)) - length;
    return first + (length - std::fabs(d));
}

template <typename Key>
size_t FirstKeyNotBefore(const dynamic_array<Key>& keys, float time)
{
    const Key* found = std::lower_bound(keys.begin(), keys.end(), time,
                                        [](const Key& key, float t) { return key.time < t; });
    return static_cast<size_t>(found - keys.begin());
}

template <typename Key>
size_t FirstKeyAfter(const dynamic_array<Key>& keys, float time)
{
    const Key* found = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& key) { return t < key.time; });
    return static_cast<size_t>(found - keys.begin());
}

template <typename Key>
void InsertKey(dynamic_array<Key>& keys, size_t index, const Key& key)
{
    keys.PushBack(key);
    std::rotate(keys.begin() + index, keys.end() - 1, keys.end());
}

template <typename Key>
void EraseKeyRange(dynamic_array<Key>& keys, size_t first, size_t end)
{
    Key* newEnd = std::move(keys.begin() + end, keys.end(), keys.begin() + first);
    keys.Resize(static_cast<size_t>(newEnd - keys.begin()));
}

template <typename Key>
void EraseNonFiniteKeys(dynamic_array<Key>& keys)
{
    Key* newEnd = std::stable_partition(keys.begin(), keys.end(),
                                        [](const Key& key) { return IsFiniteKey(key); });
    keys.Resize(static_cast<size_t>(newEnd - keys.begin()));
}

float SmoothingSlope(float fromTime, float fromValue, float toTime, float toValue)
{
    const float dt = toTime - fromTime;
    return std::fabs(dt) > kMinSmoothingDistance ? (toValue - fromValue) / dt : 0.0f;
}
} // namespace

template <typename T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Keys(kMemAnimation), m_RotationOrder(kOrderScriptDefault)
{
}

template <typename T>
T AnimationCurveTpl<T>::CachedValue(const Cache& cache, float time)
{
    const float d = time - cache.m_Time;
    T value;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float c3 = Component(cache.m_Coeff[0], c);
        const float c2 = Component(cache.m_Coeff[1], c);
        const float c1 = Component(cache.m_Coeff[2], c);
        const float c0 = Component(cache.m_Coeff[3], c);
        Component(value, c) = c0 + d * (c1 + d * (c2 + d * c3));
    }
    return value;
}

template <typename T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float start, float end,
                                            const T& value) const
{
    cache.m_Time = start;
    cache.m_TimeEnd = end;
    cache.m_Coeff[0] = cache.m_Coeff[1] = cache.m_Coeff[2] = Zero<T>();
    cache.m_Coeff[3] = value;
}

template <typename T>
void AnimationCurveTpl<T>::FindSegmentKeys(float time, const Cache& cache, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    const int hint = cache.m_Index;
    // A cache that served another curve may hold any index: only probe around a real key.
    if (hint >= 0 && hint < n)
    {
        if (m_Keys[hint].time < time)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (hint + i + 1 < n && time < m_Keys[hint + i + 1].time)
                {
                    lhs = hint + i;
                    rhs = std::min(hint + i + 1, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int i = 0; i < 3; ++i)
            {
                if (hint - i >= 0 && m_Keys[hint - i].time <= time)
                {
                    lhs = hint - i;
                    rhs = std::min(hint - i + 1, n - 1);
                    return;
                }
            }
        }
    }
    const int upper = static_cast<int>(FirstKeyAfter(m_Keys, time));
    // A time before the first key (only reachable through rounding) uses the first segment.
    lhs = std::max(upper - 1, 0);
    rhs = std::min(upper, n - 1);
}

template <typename T>
void AnimationCurveTpl<T>::FillCache(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Key& left = m_Keys[lhs];
    const Key& right = m_Keys[rhs];
    cache.m_Time = left.time + timeOffset;
    cache.m_TimeEnd = right.time + timeOffset;
    cache.m_Index = lhs;

    const float dx = std::max(right.time - left.time, kMinCacheSegmentLength);
    const float inverseDx2 = 1.0f / (dx * dx);
    bool stepped[4];
    FindSteppedComponents(left, right, stepped);
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float m1 = Component(left.outSlope, c);
        const float m2 = Component(right.inSlope, c);
        const float v0 = Component(left.value, c);
        const float dy = Component(right.value, c) - v0;
        const bool flat = stepped[c];
        Component(cache.m_Coeff[0], c) =
            flat ? 0.0f : inverseDx2 * (m1 * dx + m2 * dx - 2.0f * dy) / dx;
        Component(cache.m_Coeff[1], c) =
            flat ? 0.0f : (3.0f * dy - 2.0f * m1 * dx - m2 * dx) / (dx * dx);
        Component(cache.m_Coeff[2], c) = flat ? 0.0f : m1;
        Component(cache.m_Coeff[3], c) = v0;
    }
}

template <typename T>
T AnimationCurveTpl<T>::EvaluateInSegment(Cache& cache, float time) const
{
    int lhs = 0;
    int rhs = 0;
    FindSegmentKeys(time, cache, lhs, rhs);
    FillCache(cache, lhs, rhs, 0.0f);
    return CachedValue(cache, time);
}

// The cache covers the current repetition in absolute time, so that later times of the same
// repetition hit it.
template <typename T>
T AnimationCurveTpl<T>::EvaluateRepeated(Cache& cache, float time, float wrappedTime) const
{
    int lhs = 0;
    int rhs = 0;
    FindSegmentKeys(wrappedTime, cache, lhs, rhs);
    FillCache(cache, lhs, rhs, time - wrappedTime);
    return CachedValue(cache, time);
}

template <>
float AnimationCurveTpl<float>::Evaluate(Cache* cache, float time) const
{
    const size_t n = m_Keys.size();
    if (n == 1)
        return m_Keys[0].value;
    Cache& used = cache != nullptr ? *cache : m_EvaluationCache;
    if (used.Contains(time))
        return CachedValue(used, time);
    if (n == 0)
        return 0.0f;

    const float first = FirstTime();
    const float last = LastTime();
    if (!IsFinite(first) || !IsFinite(last))
        return 0.0f;
    const float length = last - first;

    if (time >= last)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
        {
            const float wrapped = std::clamp(RepeatTime(time, first, length), first, last);
            return EvaluateRepeated(used, time, wrapped);
        }
        if (m_PostInfinity == kCurveWrapClamp)
        {
            SetConstantCache(used, last, kInfinity, m_Keys[n - 1].value);
            return m_Keys[n - 1].value;
        }
        return EvaluateUncached(time);
    }
    if (time < first)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
            return EvaluateRepeated(used, time, RepeatTime(time, first, length));
        if (m_PreInfinity == kCurveWrapClamp)
        {
            SetConstantCache(used, time - kPreClampCacheSpan, first, m_Keys[0].value);
            return m_Keys[0].value;
        }
        return EvaluateUncached(time);
    }
    return EvaluateInSegment(used, time);
}

template <typename T>
T AnimationCurveTpl<T>::EvaluateClamped(Cache* cache, float time) const
{
    const size_t n = m_Keys.size();
    if (n == 0)
        return Zero<T>();
    if (n == 1)
        return m_Keys[0].value;
    Cache& used = cache != nullptr ? *cache : m_ClampedCache;
    if (used.Contains(time))
        return CachedValue(used, time);
    if (time > LastTime())
    {
        SetConstantCache(used, LastTime(), kInfinity, m_Keys[n - 1].value);
        return m_Keys[n - 1].value;
    }
    if (time < FirstTime())
    {
        SetConstantCache(used, time - kPreClampCacheSpan, FirstTime(), m_Keys[0].value);
        return m_Keys[0].value;
    }
    return EvaluateInSegment(used, time);
}

template <>
float AnimationCurveTpl<float>::Evaluate(float time) const
{
    return Evaluate(nullptr, time);
}

template <>
float AnimationCurveTpl<float>::EvaluateUncached(float time) const
{
    if (m_Keys.empty())
        return 0.0f;
    if (m_Keys.size() == 1)
        return m_Keys[0].value;

    const float wrapped = WrapTimeIntoRange(time);
    int lhs = 0;
    int rhs = 0;
    FindSegmentKeys(wrapped, m_EvaluationCache, lhs, rhs);
    const Key& left = m_Keys[lhs];
    const Key& right = m_Keys[rhs];

    const float dx = right.time - left.time;
    float u = 0.0f;
    float m1 = 0.0f;
    float m2 = 0.0f;
    if (dx != 0.0f)
    {
        u = (wrapped - left.time) / dx;
        m1 = left.outSlope * dx;
        m2 = right.inSlope * dx;
    }
    if (IsPositiveInfinity(left.outSlope) || IsPositiveInfinity(right.inSlope))
        return left.value;

    const float u2 = u * u;
    const float u3 = u2 * u;
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * left.value + (u3 - 2.0f * u2 + u) * m1 +
           (3.0f * u2 - 2.0f * u3) * right.value + (u3 - u2) * m2;
}

template <>
float AnimationCurveTpl<float>::WrapTimeIntoRange(float time) const
{
    if (m_Keys.empty())
        return time;
    const float first = FirstTime();
    const float last = LastTime();
    const float length = last - first;
    int32_t mode;
    if (time < first)
        mode = m_PreInfinity;
    else if (time > last)
        mode = m_PostInfinity;
    else
        return time;

    if (mode == kCurveWrapClamp)
        return time < first ? first : last;
    if (mode == kCurveWrapPingPong)
        return PingPongTime(time, first, length);
    return RepeatTime(time, first, length);
}

template <typename T>
std::pair<float, float> AnimationCurveTpl<T>::GetTimeRange() const
{
    if (m_Keys.empty())
        return {kInfinity, -kInfinity};
    return {FirstTime(), LastTime()};
}

template <typename T>
int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    ResetCaches();
    const size_t index = FirstKeyNotBefore(m_Keys, key.time);
    if (index < m_Keys.size() && m_Keys[index].time == key.time)
        return -1;
    InsertKey(m_Keys, index, key);
    return static_cast<int>(index);
}

template <>
void AnimationCurveTpl<float>::EraseKeys(int first, int end)
{
    if (first < 0 || end < first || end > GetKeyCount())
        return;
    EraseKeyRange(m_Keys, static_cast<size_t>(first), static_cast<size_t>(end));
    ResetCaches();
}

template <typename T>
void AnimationCurveTpl<T>::AssignKeys(const Key* first, const Key* last)
{
    KeyArray keys(m_Keys.GetLabel());
    keys.Reserve(static_cast<size_t>(last - first));
    for (const Key* key = first; key != last; ++key)
    {
        if (IsFiniteKey(*key))
            keys.PushBack(*key);
    }
    m_Keys = std::move(keys);
    ResetCaches();
}

template <typename T>
void AnimationCurveTpl<T>::DropNonFiniteKeys()
{
    EraseNonFiniteKeys(m_Keys);
    ResetCaches();
}

template <>
void AnimationCurveTpl<float>::ScaleTimes(float factor)
{
    for (Key& key : m_Keys)
    {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    ResetCaches();
}

template <typename T>
void AnimationCurveTpl<T>::SetPreWrapMode(int32_t scriptWrapMode)
{
    m_PreInfinity = ScriptWrapModeToCurveWrap(scriptWrapMode);
    ResetCaches();
}

template <typename T>
void AnimationCurveTpl<T>::SetPostWrapMode(int32_t scriptWrapMode)
{
    m_PostInfinity = ScriptWrapModeToCurveWrap(scriptWrapMode);
    ResetCaches();
}

template <typename T>
void AnimationCurveTpl<T>::ResetCaches() const
{
    m_EvaluationCache.Reset();
    m_ClampedCache.Reset();
}

template <typename T>
int AnimationCurveTpl<T>::FindSegmentIndex(float time) const
{
    const int n = GetKeyCount();
    if (n == 0 || time <= FirstTime() || time >= LastTime())
        return -1;
    const int index = static_cast<int>(FirstKeyNotBefore(m_Keys, time)) - 1;
    return std::clamp(index, 0, n - 2);
}

template <typename T>
int AnimationCurveTpl<T>::FindNearestKey(float time) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return -1;
    const int upper = static_cast<int>(FirstKeyNotBefore(m_Keys, time));
    if (upper == n)
        return n - 1;
    const int previous = std::max(upper - 1, 0);
    const bool upperIsNearer =
        std::fabs(m_Keys[upper].time - time) < std::fabs(m_Keys[previous].time - time);
    return upperIsNearer ? upper : previous;
}

template <typename T>
bool AnimationCurveTpl<T>::ExtractTimeRange(AnimationCurveTpl& dst, float a, float b) const
{
    if (m_Keys.empty() || !IsFinite(FirstTime()) || !IsFinite(LastTime()))
        return false;
    const float start = std::clamp(a, FirstTime(), LastTime());
    const float end = std::clamp(b, FirstTime(), LastTime());
    int i = FindNearestKey(start);
    int j = FindNearestKey(end);
    if (std::fabs(start - end) <= kExtractTimeTolerance)
        return false;

    KeyArray keys(m_Keys.GetLabel());
    keys.Reserve(static_cast<size_t>(std::max(j - i + 3, 3)));

    if (std::fabs(start - m_Keys[i].time) <= kExtractTimeTolerance)
    {
        keys.PushBack(m_Keys[i]);
        i += 1;
    }
    else
    {
        const int segment = FindSegmentIndex(start);
        if (segment < 0)
            return false;
        keys.PushBack(MakeKeyAtTime(m_Keys[segment], m_Keys[segment + 1], start));
        if (start > m_Keys[i].time)
            i += 1;
    }

    Key endKey;
    if (std::fabs(end - m_Keys[j].time) <= kExtractTimeTolerance)
    {
        endKey = m_Keys[j];
    }
    else
    {
        const int segment = FindSegmentIndex(end);
        if (segment < 0)
            return false;
        endKey = MakeKeyAtTime(m_Keys[segment], m_Keys[segment + 1], end);
        if (end > m_Keys[j].time)
            j += 1;
    }

    for (int k = i; k < j; ++k)
        keys.PushBack(m_Keys[k]);
    keys.PushBack(endKey);

    for (Key& key : keys)
        key.time -= a;
    dst.AssignKeys(keys.begin(), keys.end());
    dst.ResetCaches();
    return !dst.m_Keys.empty() && IsFinite(dst.FirstTime()) && IsFinite(dst.LastTime());
}

template <typename T>
void AnimationCurveTpl<T>::SmoothTangent(int index, float bias)
{
    const int n = GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const int previous = index == 0 ? n - 2 : index - 1;
    const int next = index + 1 == n ? 1 : index + 1;
    const Key& p = m_Keys[previous];
    const Key& q = m_Keys[next];
    Key& key = m_Keys[index];

    const float inWeight = (1.0f + bias) / 2.0f;
    const float outWeight = (1.0f - bias) / 2.0f;
    T tangent;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float v = Component(key.value, c);
        const float slopeIn = SmoothingSlope(p.time, Component(p.value, c), key.time, v);
        const float slopeOut = SmoothingSlope(key.time, v, q.time, Component(q.value, c));
        Component(tangent, c) = inWeight * slopeIn + outWeight * slopeOut;
    }
    key.inSlope = tangent;
    key.outSlope = tangent;
    ResetCaches();
}

template <typename T>
void AnimationCurveTpl<T>::CloseLoop(float time)
{
    if (m_Keys.empty() || !IsFinite(FirstTime()) || !IsFinite(LastTime()))
        return;
    const Key& first = m_Keys[0];
    AddKey(Key{time, first.value, first.outSlope, first.outSlope});
    SmoothTangent(0, 0.0f);
    SmoothTangent(GetKeyCount() - 1, 0.0f);
}

template <>
void AnimationCurveTpl<float>::MakeLinearTangents()
{
    for (size_t i = 0; i + 1 < m_Keys.size(); ++i)
    {
        Key& key = m_Keys[i];
        Key& next = m_Keys[i + 1];
        const float slope = (key.value - next.value) / (key.time - next.time);
        key.outSlope = slope;
        next.inSlope = slope;
    }
}

template <>
void AnimationCurveTpl<Quaternionf>::FlipLastKeyToNearSide()
{
    const size_t n = m_Keys.size();
    if (n < 2)
        return;
    Quaternionf& last = m_Keys[n - 1].value;
    if (Dot(m_Keys[n - 2].value, last) < 0.0f)
        last = -last;
    SmoothTangent(static_cast<int>(n - 1), 0.0f);
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
