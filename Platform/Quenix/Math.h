#pragma once

#include <cstdint>

namespace System
{
// System.Math in double precision; Round rounds half to even, as the class library does.
struct Math
{
    static constexpr double PI = 3.14159265358979323846;
    static constexpr double E = 2.7182818284590452354;

    static double Abs(double value);
    static float Abs(float value);
    // The most negative value has no absolute value: OverflowException.
    static std::int32_t Abs(std::int32_t value);
    static std::int64_t Abs(std::int64_t value);
    static double Sqrt(double value);
    static double Pow(double x, double y);
    static double Exp(double value);
    static double Log(double value);
    static double Log(double value, double newBase);
    static double Log10(double value);
    static double Sin(double value);
    static double Cos(double value);
    static double Tan(double value);
    static double Asin(double value);
    static double Acos(double value);
    static double Atan(double value);
    static double Atan2(double y, double x);
    static double Floor(double value);
    static double Ceiling(double value);
    static double Truncate(double value);
    static double Round(double value);
    static double Round(double value, std::int32_t digits);
    static std::int32_t Sign(double value); // NaN: ArithmeticException
    static std::int32_t Sign(std::int32_t value);
    static double Min(double a, double b); // NaN wins, as in the class library
    static double Max(double a, double b);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
    static std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
    static std::int64_t Min(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
    static std::int64_t Max(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
    static double IEEERemainder(double x, double y);
};
} // namespace System
