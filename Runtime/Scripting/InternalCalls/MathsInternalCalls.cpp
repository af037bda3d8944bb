#include "Runtime/Scripting/InternalCalls/MathsInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorSpaceConversion.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// [0, 1]; NaN stays NaN.
float ClampToUnitInterval(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// The script side's matrices are only float-aligned, so they are copied, never aliased.
Matrix4x4f LoadMatrix(const float* elements)
{
    Matrix4x4f m;
    std::memcpy(m.m_Data, elements, sizeof(m.m_Data));
    return m;
}

void StoreMatrix(const Matrix4x4f& m, float* elements)
{
    std::memcpy(elements, m.m_Data, sizeof(m.m_Data));
}
} // namespace

void Vector3_INTERNAL_CALL_Slerp(const Vector3f* a, const Vector3f* b, float t, Vector3f* result)
{
    *result = Vector3Slerp(*a, *b, ClampToUnitInterval(t));
}

void Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to,
                                             Quaternionf* result)
{
    *result = FromToQuaternion(*from, *to);
}

void Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up,
                                           Quaternionf* result)
{
    Quaternionf rotation = Quaternionf::identity;
    if (!LookRotationToQuaternion(*forward, *up, &rotation))
    {
        // No frame from forward and up: the shortest turn of +z onto forward, when there is a
        // forward at all.
        const float length = Magnitude(*forward);
        if (length > 1e-5f)
        {
            Matrix3x3f turn;
            turn.SetFromToRotation(Vector3f::zAxis, *forward / length);
            rotation = MatrixToQuaternion(turn);
        }
        else
        {
            LogString("Look rotation viewing vector is zero");
        }
    }
    *result = rotation;
}

void Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* a, const Quaternionf* b, float t,
                                    Quaternionf* result)
{
    *result = QuaternionSlerp(*a, *b, ClampToUnitInterval(t));
}

void Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* a, const Quaternionf* b, float t,
                                   Quaternionf* result)
{
    const float u = ClampToUnitInterval(t);
    const Quaternionf to = Dot(*a, *b) < 0.0f ? -*b : *b;
    // No guard for a zero length: blending q with a zero quaternion gives NaN, as it should.
    *result = Normalize(*a + (to - *a) * u);
}

void Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* q, Quaternionf* result)
{
    *result = Conjugate(*q);
}

void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* q, Vector3f* radians)
{
    const float length = Magnitude(*q);
    const Quaternionf unit = length < 1e-5f ? Quaternionf::identity : *q / length;
    *radians = QuaternionToEuler(unit, kOrderScriptDefault);
}

void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* radians, Quaternionf* result)
{
    *result = EulerToQuaternion(*radians, kOrderScriptDefault);
}

void Matrix4x4_INTERNAL_CALL_Inverse(const float* m, float* result)
{
    Matrix4x4f inverse = LoadMatrix(m);
    inverse.InvertFull(inverse);
    StoreMatrix(inverse, result);
}

void Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation,
                                 const Vector3f* scale, float* result)
{
    // The script side's matrices have the engine's alignment and are written in place; any
    // other address gets a copy.
    if (reinterpret_cast<std::uintptr_t>(result) % alignof(Matrix4x4f) == 0)
    {
        reinterpret_cast<Matrix4x4f*>(result)->SetTRS(*position, *rotation, *scale);
        return;
    }
    Matrix4x4f m;
    m.SetTRS(*position, *rotation, *scale);
    StoreMatrix(m, result);
}

float Mathf_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

const MathsInternalCall kMathsInternalCalls[] = {
    {"VeltaEngine.Vector3::INTERNAL_CALL_Slerp",
     reinterpret_cast<const void*>(&Vector3_INTERNAL_CALL_Slerp)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_FromToRotation",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_FromToRotation)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_LookRotation",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_LookRotation)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_Slerp",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Slerp)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_Lerp",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Lerp)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_Inverse",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Inverse)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_ToEulerRad)},
    {"VeltaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
     reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_FromEulerRad)},
    {"VeltaEngine.Matrix4x4::INTERNAL_CALL_Inverse",
     reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_Inverse)},
    {"VeltaEngine.Matrix4x4::INTERNAL_CALL_TRS",
     reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_TRS)},
    {"VeltaEngine.Mathf::GammaToLinearSpace",
     reinterpret_cast<const void*>(&Mathf_GammaToLinearSpace)},
};
const std::size_t kMathsInternalCallCount =
    sizeof(kMathsInternalCalls) / sizeof(kMathsInternalCalls[0]);

void RegisterMathsInternalCalls()
{
    for (const MathsInternalCall& call : kMathsInternalCalls)
        ScriptingAddInternalCall(call.name, call.function);
}
