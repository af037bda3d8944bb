#pragma once

#include "ScriptApi/VeltaEngine/FloatLimits.h"

namespace Quenix
{
template <class T>
class Array;
}

namespace VeltaEngine
{
// The scalar maths of script code. Members work in single precision unless they say that they
// go through double; the comparison senses, the evaluation order and the rounding rules are part
// of the contract, since game logic compares these results with thresholds. With a NaN every
// comparison is false, which decides what MinFloat, MaxFloat and ClampFloat return.
struct Mathf
{
    static constexpr float MinPositiveFloat =
        FloatLimits::FlushesToZero ? FloatLimits::MinNormal : FloatLimits::MinDenormal;
    // The single-precision factor that angles in radians are scaled by to give degrees.
    static constexpr float DegreesPerRadian = 57.29578f;

    // The sRGB transfer function of one channel, computed by the engine.
    static float GammaToLinearSpace(float value);

    // Through double and the C library, rounded back to float.
    static float Sine(float radians);
    static float Cosine(float radians);
    static float Tangent(float radians);
    static float ArcSine(float value);
    static float ArcCosine(float value);
    static float ArcTangent(float value);
    static float ArcTangent2(float y, float x);
    static float Power(float base, float exponent);
    // A quotient of zero is +0.
    static float LogBase(float value, float base);
    static float NaturalLog(float value);

    static float SquareRoot(float value);
    static float AbsFloat(float value) { return __builtin_fabsf(value); }
    // The most negative int is its own absolute value.
    static int AbsInt(int value) { return value < 0 ? int(0u - unsigned(value)) : value; }

    static float MinFloat(float a, float b) { return a < b ? a : b; }
    static float MaxFloat(float a, float b) { return a > b ? a : b; }
    static int MinInt(int a, int b) { return a >= b ? b : a; }
    static int MaxInt(int a, int b) { return a <= b ? b : a; }
    // Element 0, replaced by each later element that is strictly smaller (larger), so a NaN
    // never replaces it; 0 for an empty array, NullReferenceException for a null one.
    static float MinOfArray(const Quenix::Array<float>& values);
    static float MaxOfArray(const Quenix::Array<float>& values);

    static float CeilFloat(float value);
    static float FloorFloat(float value);
    // Nearest integer; a fraction of exactly one half goes to the even neighbour.
    static float RoundFloat(float value);
    // The float results converted to int: saturated at the int range, 0 for NaN.
    static int CeilInt(float value);
    static int FloorInt(float value);
    static int RoundInt(float value);

    // 1 for x >= 0 (-0 included), else -1 (NaN included).
    static float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

    static float ClampFloat(float value, float min, float max)
    {
        return value < min ? min : (value > max ? max : value);
    }
    static int ClampInt(int value, int min, int max)
    {
        return value < min ? min : (value > max ? max : value);
    }
    // Into [0, 1]; NaN stays NaN.
    static float ClampUnit(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

    // (b - a) * ClampUnit(t) + a.
    static float Interpolate(float a, float b, float t);
    static float InverseInterpolate(float a, float b, float value);
    static float StepTowards(float current, float target, float maxDelta);
    static bool NearlyEqual(float a, float b);
    // A critically damped spring towards target; velocity is read and written back.
    static float DampTowards(float current, float target, float& velocity, float smoothTime,
                             float maxSpeed, float deltaTime);
    // t - floor(t / length) * length.
    static float WrapToLength(float t, float length);
};
} // namespace VeltaEngine
