#include "ScriptApi/VeltaEngine/Mathf.h"

#include "Platform/Quenix/Array.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace VeltaEngine
{
namespace
{
// An integral double to int as the script runtime converts it: NaN gives 0, values beyond
// the int range give its ends.
int IntegralToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(value);
}

bool IsEven(double integral)
{
    return std::fmod(integral, 2.0) == 0.0;
}

// Halfway cases go to the even neighbour; everything else to the nearest integer.
double RoundHalfToEven(float value)
{
    const double x = value;
    double integral;
    const double fraction = std::modf(x, &integral);
    if (x >= 0.0)
    {
        if (fraction != 0.5)
            return std::floor(x + 0.5);
        return IsEven(integral) ? integral : integral + 1.0;
    }
    if (fraction != -0.5)
        return std::ceil(x - 0.5);
    return IsEven(integral) ? integral : integral - 1.0;
}
} // namespace

float Mathf::GammaToLinearSpace(float value)
{
    return InternalCall<"VeltaEngine.Mathf::GammaToLinearSpace(System.Single)",
                        float(float)>::Invoke(value);
}

float Mathf::Sine(float radians)
{
    return float(std::sin(double(radians)));
}

float Mathf::Cosine(float radians)
{
    return float(std::cos(double(radians)));
}

float Mathf::Tangent(float radians)
{
    return float(std::tan(double(radians)));
}

float Mathf::ArcSine(float value)
{
    return float(std::asin(double(value)));
}

float Mathf::ArcCosine(float value)
{
    return float(std::acos(double(value)));
}

float Mathf::ArcTangent(float value)
{
    return float(std::atan(double(value)));
}

float Mathf::ArcTangent2(float y, float x)
{
    return float(std::atan2(double(y), double(x)));
}

float Mathf::MinOfArray(const Quenix::Array<float>& values)
{
    const std::int32_t length = values.Length();
    if (length == 0)
        return 0.0f;
    float result = values[0];
    for (std::int32_t i = 1; i < length; ++i)
        if (values[i] < result)
            result = values[i];
    return result;
}

float Mathf::MaxOfArray(const Quenix::Array<float>& values)
{
    const std::int32_t length = values.Length();
    if (length == 0)
        return 0.0f;
    float result = values[0];
    for (std::int32_t i = 1; i < length; ++i)
        if (values[i] > result)
            result = values[i];
    return result;
}

float Mathf::Power(float base, float exponent)
{
    return float(std::pow(double(base), double(exponent)));
}

float Mathf::LogBase(float value, float base)
{
    const double quotient = std::log(double(value)) / std::log(double(base));
    return quotient == 0.0 ? 0.0f : float(quotient);
}

float Mathf::NaturalLog(float value)
{
    return float(std::log(double(value)));
}

float Mathf::SquareRoot(float value)
{
    return std::sqrt(value);
}

float Mathf::CeilFloat(float value)
{
    return std::ceil(value);
}

float Mathf::FloorFloat(float value)
{
    return std::floor(value);
}

float Mathf::RoundFloat(float value)
{
    return float(RoundHalfToEven(value));
}

int Mathf::CeilInt(float value)
{
    return IntegralToInt(std::ceil(value));
}

int Mathf::FloorInt(float value)
{
    return IntegralToInt(std::floor(value));
}

int Mathf::RoundInt(float value)
{
    return IntegralToInt(RoundHalfToEven(value));
}

float Mathf::Interpolate(float a, float b, float t)
{
    return (b - a) * ClampUnit(t) + a;
}

float Mathf::InverseInterpolate(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return ClampUnit((value - a) / (b - a));
}

float Mathf::StepTowards(float current, float target, float maxDelta)
{
    if (AbsFloat(target - current) <= maxDelta)
        return target;
    return SignOf(target - current) * maxDelta + current;
}

bool Mathf::NearlyEqual(float a, float b)
{
    const float larger = MaxFloat(AbsFloat(a), AbsFloat(b));
    return AbsFloat(b - a) < MaxFloat(1e-6f * larger, MinPositiveFloat * 8.0f);
}

float Mathf::DampTowards(float current, float target, float& velocity, float smoothTime,
                         float maxSpeed, float deltaTime)
{
    smoothTime = MaxFloat(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));

    float change = current - target;
    const float limit = smoothTime * maxSpeed;
    if (change < -limit)
        change = -limit;
    else if (change > limit)
        change = limit;

    const float shiftedTarget = current - change;
    const float temp = (omega * change + velocity) * deltaTime;
    float output = shiftedTarget + decay * (change + temp);
    // Landing beyond the target stops on it.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    else
    {
        velocity = decay * (velocity - omega * temp);
    }
    return output;
}

float Mathf::WrapToLength(float t, float length)
{
    return t - std::floor(t / length) * length;
}
} // namespace VeltaEngine
