#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"

#include <cstdint>

// A rotation curve of a clip: quaternion keys and the transform path they animate, with the
// binding hash computed at its first binding (0 = not computed yet).
struct QuaternionCurve
{
    AnimationCurveQuat curve;
    basic_string path;
    mutable std::uint32_t hash = 0;

    static const char* TypeName() { return "QuaternionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
