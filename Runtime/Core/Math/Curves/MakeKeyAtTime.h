#pragma once

#include "Runtime/Core/Math/Curves/Keyframe.h"

// A key that lies on the segment from left to right at the given time, with the segment's
// slope there as both slopes. Times more than a hair outside the segment take the nearer key's
// value with flat slopes; stepped components keep the left value with a slope of +infinity.
template <typename T>
KeyframeTpl<T> MakeKeyAtTime(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time);
