#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Curves/CurveCache.h"
#include "Runtime/Core/Math/Curves/CurveWrap.h"
#include "Runtime/Core/Math/Curves/Keyframe.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// A keyframed curve: keys sorted by strictly increasing time with Hermite slopes, wrap modes
// for the times before the first and after the last key, and two caches holding the cubic
// polynomial of the segment evaluated last. Instantiated for float, Vector3f and Quaternionf.
//
// Evaluation writes the cache it uses (the curve's own one unless the caller passes one), so
// concurrent evaluations of one curve need caches of their own. Every operation that changes
// keys or wrap modes resets the curve's caches.
template <typename T>
class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;
    using Cache = CurveCacheTpl<T>;
    using KeyArray = dynamic_array<Key>;
    static constexpr bool kIsFloatCurve = std::is_same_v<T, float>;

    AnimationCurveTpl();

    // The value at time, following the wrap modes; 0 for a curve without keys or with a
    // non-finite first or last time. A null cache means the curve's own evaluation cache.
    T Evaluate(Cache* cache, float time) const;
    T Evaluate(float time) const;

    // The value at time with the first and last values held outside the key range. A null
    // cache means the curve's own clamped cache. Zero for a curve without keys.
    T EvaluateClamped(Cache* cache, float time) const;

    // The cubic Hermite value at the wrapped time, without touching any cache.
    T EvaluateUncached(float time) const;

    // The time mapped into [first, last] by the wrap modes.
    float WrapTimeIntoRange(float time) const;

    // (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetTimeRange() const;

    // Inserts the key at its place; returns its index, or -1 (keys unchanged) when a key with
    // exactly that time exists. Resets the caches in both cases.
    int AddKey(const Key& key);

    // Removes the keys [first, end); a range outside the keys removes nothing.
    void EraseKeys(int first, int end);

    // Replaces all keys with [first, last), leaving out the non-finite ones.
    void AssignKeys(const Key* first, const Key* last);

    // Removes every key whose time or value is not finite, keeping the order of the others.
    void DropNonFiniteKeys();

    // Stretches the curve in time: times times factor, slopes divided by it.
    void ScaleTimes(float factor);

    // Wrap modes in the script API's numbering (see ScriptWrapModeToCurveWrap).
    void SetPreWrapMode(int32_t scriptWrapMode);
    void SetPostWrapMode(int32_t scriptWrapMode);
    int32_t GetPreWrapMode() const requires kIsFloatCurve
    {
        return CurveWrapToScriptWrapMode(m_PreInfinity);
    }
    int32_t GetPostWrapMode() const requires kIsFloatCurve
    {
        return CurveWrapToScriptWrapMode(m_PostInfinity);
    }

    // The stored wrap modes (CurveWrap), for every value type.
    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }

    void ResetCaches() const;

    // The index i of the segment [key i, key i + 1] holding time, or -1 when there are no
    // keys or time is at or outside the first or last key time.
    int FindSegmentIndex(float time) const;

    // The index of the key nearest in time (a tie goes to the earlier key); -1 without keys.
    int FindNearestKey(float time) const;

    // Makes dst the part of this curve between the times a and b (clamped into the key range),
    // shifted so that a lies at time 0. Fails, leaving dst alone, for a curve without keys,
    // with a non-finite first or last time, or for a range no longer than 0.001.
    bool ExtractTimeRange(AnimationCurveTpl& dst, float a, float b) const;

    // Sets both slopes of key index to the bias-weighted mean of the slopes to its neighbours
    // (which wrap around the key list). Nothing with fewer than two keys or a bad index.
    void SmoothTangent(int index, float bias);

    // Appends a key at time repeating the first key, then smooths the first and last keys.
    void CloseLoop(float time);

    // Sets every key's slopes to the straight lines to its neighbours; the first inSlope and
    // the last outSlope keep their values. Leaves the caches as they are.
    void MakeLinearTangents();

    // Keeps the last two keys' quaternions in the same hemisphere, then smooths the last key.
    void FlipLastKeyToNearSide();

    // The segment (lhs, rhs) holding time, probing up to three keys around the cache's index
    // before a binary search. The curve must have at least one key.
    void FindSegmentKeys(float time, const Cache& cache, int& lhs, int& rhs) const;

    // Fills cache with the polynomial of the segment (lhs, rhs) of existing keys, shifted by
    // timeOffset.
    void FillCache(Cache& cache, int lhs, int rhs, float timeOffset) const;

    const KeyArray& GetKeys() const { return m_Keys; }
    int GetKeyCount() const { return static_cast<int>(m_Keys.size()); }
    const Key& GetKey(int index) const { return m_Keys[static_cast<size_t>(index)]; }

    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

    const Cache& GetEvaluationCache() const { return m_EvaluationCache; }
    const Cache& GetClampedCache() const { return m_ClampedCache; }

private:
    static T CachedValue(const Cache& cache, float time);
    void SetConstantCache(Cache& cache, float start, float end, const T& value) const;
    T EvaluateRepeated(Cache& cache, float time, float wrappedTime) const;
    T EvaluateInSegment(Cache& cache, float time) const;
    float FirstTime() const { return m_Keys[0].time; }
    float LastTime() const { return m_Keys[m_Keys.size() - 1].time; }

    mutable Cache m_EvaluationCache;
    mutable Cache m_ClampedCache;
    KeyArray m_Keys;
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
    int32_t m_RotationOrder;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

// Operations that only one value type has: defined for that type alone, so the other curves
// have no such member to call (a declared constraint would do the same, but not every
// compiler matches constrained out-of-line definitions).
template <>
float AnimationCurveTpl<float>::Evaluate(Cache* cache, float time) const;
template <>
float AnimationCurveTpl<float>::Evaluate(float time) const;
template <>
float AnimationCurveTpl<float>::EvaluateUncached(float time) const;
template <>
float AnimationCurveTpl<float>::WrapTimeIntoRange(float time) const;
template <>
void AnimationCurveTpl<float>::EraseKeys(int first, int end);
template <>
void AnimationCurveTpl<float>::ScaleTimes(float factor);
template <>
void AnimationCurveTpl<float>::MakeLinearTangents();
template <>
void AnimationCurveTpl<Quaternionf>::FlipLastKeyToNearSide();

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
