#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The order in which three Euler rotations are applied to a vector, first letter first.
enum RotationOrder : int
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    // The script API's Euler conversions.
    kOrderScriptDefault = kOrderZXY,
};

// Euler angles in radians to a quaternion. An order outside 0..5 is taken as the script API's
// default order.
Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order);

// A unit quaternion to Euler angles in radians; at the gimbal singularity one angle is 0.
// An order outside 0..5 is taken as the script API's default order.
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order);
