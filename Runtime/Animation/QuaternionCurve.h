#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"

// A rotation curve of a clip: quaternion keys and the transform path they animate.
struct QuaternionCurve
{
    AnimationCurveQuat curve;
    basic_string path;
};
