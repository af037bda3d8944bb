#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

// Per-component access to the value types of curves, so that one body of curve arithmetic
// serves float, Vector3f and Quaternionf curves alike. Internal to the curve code.
namespace CurveValue
{
template <typename T>
inline constexpr int kComponents = sizeof(T) / sizeof(float);

// Quaternion segments are stepped as a whole when any component is stepped; vector and float
// segments decide per component.
template <typename T>
inline constexpr bool kStepsAllComponents = std::is_same_v<T, Quaternionf>;

inline float& Component(float& value, int)
{
    return value;
}
inline float Component(const float& value, int)
{
    return value;
}
template <typename T>
float& Component(T& value, int index)
{
    return value[index];
}
template <typename T>
float Component(const T& value, int index)
{
    return value[index];
}

template <typename T>
T Zero()
{
    T value;
    for (int c = 0; c < kComponents<T>; ++c)
        Component(value, c) = 0.0f;
    return value;
}

template <typename T>
T Filled(float fill)
{
    T value;
    for (int c = 0; c < kComponents<T>; ++c)
        Component(value, c) = fill;
    return value;
}

// Not finite: the exponent bits are all ones (an infinity or a NaN).
inline bool IsFinite(float value)
{
    return (std::bit_cast<uint32_t>(value) & 0x7f800000u) != 0x7f800000u;
}

template <typename T>
bool AllFinite(const T& value)
{
    for (int c = 0; c < kComponents<T>; ++c)
    {
        if (!IsFinite(Component(value, c)))
            return false;
    }
    return true;
}

inline bool IsPositiveInfinity(float value)
{
    return value == std::numeric_limits<float>::infinity();
}

// Which components of the segment from left to right have a slope of +infinity at either
// end (the left key's outSlope or the right key's inSlope); answers whether any has.
template <typename Key>
bool FindInfiniteSlopes(const Key& left, const Key& right, bool infinite[4])
{
    using T = decltype(left.value);
    bool any = false;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        infinite[c] = IsPositiveInfinity(Component(left.outSlope, c)) ||
                      IsPositiveInfinity(Component(right.inSlope, c));
        any = any || infinite[c];
    }
    return any;
}

// The stepped components of the segment by the member's rule: per component, or for
// quaternions all components as soon as one has an infinite slope.
template <typename Key>
void FindSteppedComponents(const Key& left, const Key& right, bool stepped[4])
{
    using T = decltype(left.value);
    const bool any = FindInfiniteSlopes(left, right, stepped);
    if (kStepsAllComponents<T>)
    {
        for (int c = 0; c < kComponents<T>; ++c)
            stepped[c] = any;
    }
}

template <typename Key>
bool IsFiniteKey(const Key& key)
{
    return IsFinite(key.time) && AllFinite(key.value);
}
} // namespace CurveValue
