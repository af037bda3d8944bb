#pragma once

#include <cstddef>

struct Vector3f;
struct Quaternionf;

// The value-type operations of the script API that run natively: the vector and quaternion
// interpolations, the quaternion operations that need trigonometry or a rotation matrix, the
// 4x4 inverse and translation-rotation-scale composition, and the sRGB-to-linear conversion of
// one channel. Value types arrive by pointer with the script side's layout (Vector3 x, y, z;
// Quaternion x, y, z, w; Matrix4x4 16 floats column by column, with no alignment beyond a
// float's) and results leave through the last pointer. None of them touches an engine object,
// so none raises; they may run on any thread that runs script code.

void Vector3_INTERNAL_CALL_Slerp(const Vector3f* a, const Vector3f* b, float t, Vector3f* result);
void Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to,
                                             Quaternionf* result);
void Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up,
                                           Quaternionf* result);
void Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* a, const Quaternionf* b, float t,
                                    Quaternionf* result);
void Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* a, const Quaternionf* b, float t,
                                   Quaternionf* result);
void Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* q, Quaternionf* result);
void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* q, Vector3f* radians);
void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* radians, Quaternionf* result);
void Matrix4x4_INTERNAL_CALL_Inverse(const float* m, float* result);
void Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation,
                                 const Vector3f* scale, float* result);
float Mathf_GammaToLinearSpace(float value);

// One internal call of the family: its registered name and its implementation.
struct MathsInternalCall
{
    const char* name;
    const void* function;
};

// The eleven calls of the family, in no particular order.
extern const MathsInternalCall kMathsInternalCalls[];
extern const std::size_t kMathsInternalCallCount;

// Registers every call of the family under its name.
void RegisterMathsInternalCalls();
