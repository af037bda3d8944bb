#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// One key of a curve: a time, the value there and the Hermite slopes arriving at and leaving
// the key. An outSlope (or the next key's inSlope) of +infinity makes the segment stepped.
template <typename T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value{};
    T inSlope{};
    T outSlope{};
};

using Keyframe = KeyframeTpl<float>;
using KeyframeVec3 = KeyframeTpl<Vector3f>;
using KeyframeQuat = KeyframeTpl<Quaternionf>;

static_assert(sizeof(Keyframe) == 16, "float keys are time, value, inSlope, outSlope");
static_assert(sizeof(KeyframeVec3) == 40, "vector keys are packed");
static_assert(sizeof(KeyframeQuat) == 52, "quaternion keys are packed");

// A key with flat slopes.
inline Keyframe MakeKeyframe(float time, float value)
{
    return Keyframe{time, value, 0.0f, 0.0f};
}
