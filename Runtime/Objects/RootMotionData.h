#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The animation system's root motion of one frame, sent by pointer with "OnAnimatorMoveBuiltin";
// the first receiver that applies it sets didApply.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation = Quaternionf::identity;
    float gravityWeight = 0;
    bool didApply = false;
};
