#include "Platform/Quenix/Math.h"

#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace System
{
double Math::Abs(double value)
{
    return std::fabs(value);
}

float Math::Abs(float value)
{
    return std::fabs(value);
}

std::int32_t Math::Abs(std::int32_t value)
{
    if (value == std::numeric_limits<std::int32_t>::min())
        Quenix::Throw<OverflowException>(Quenix::String::FromUtf8("Negating the minimum value of a twos complement number is invalid."));
    return value < 0 ? -value : value;
}

std::int64_t Math::Abs(std::int64_t value)
{
    if (value == std::numeric_limits<std::int64_t>::min())
        Quenix::Throw<OverflowException>(Quenix::String::FromUtf8("Negating the minimum value of a twos complement number is invalid."));
    return value < 0 ? -value : value;
}

double Math::Sqrt(double value)
{
    return std::sqrt(value);
}

double Math::Pow(double x, double y)
{
    return std::pow(x, y);
}

double Math::Exp(double value)
{
    return std::exp(value);
}

double Math::Log(double value)
{
    return std::log(value);
}

double Math::Log(double value, double newBase)
{
    if (std::isnan(value) || std::isnan(newBase))
        return std::numeric_limits<double>::quiet_NaN();
    if (newBase == 1.0 || (value != 1.0 && (newBase == 0.0 || std::isinf(newBase))))
        return std::numeric_limits<double>::quiet_NaN();
    return std::log(value) / std::log(newBase);
}

double Math::Log10(double value)
{
    return std::log10(value);
}

double Math::Sin(double value)
{
    return std::sin(value);
}

double Math::Cos(double value)
{
    return std::cos(value);
}

double Math::Tan(double value)
{
    return std::tan(value);
}

double Math::Asin(double value)
{
    return std::asin(value);
}

double Math::Acos(double value)
{
    return std::acos(value);
}

double Math::Atan(double value)
{
    return std::atan(value);
}

double Math::Atan2(double y, double x)
{
    return std::atan2(y, x);
}

double Math::Floor(double value)
{
    return std::floor(value);
}

double Math::Ceiling(double value)
{
    return std::ceil(value);
}

double Math::Truncate(double value)
{
    return std::trunc(value);
}

double Math::Round(double value)
{
    // Half to even, whatever the current rounding mode.
    const double floor = std::floor(value);
    const double difference = value - floor;
    if (difference > 0.5)
        return floor + 1.0;
    if (difference < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

double Math::Round(double value, std::int32_t digits)
{
    if (digits < 0 || digits > 15)
        Quenix::Throw<ArgumentOutOfRangeException>(Quenix::String::FromUtf8("digits"),
                                                   Quenix::String::FromUtf8("Rounding digits must be between 0 and 15, inclusive."));
    if (std::fabs(value) >= 1e16)
        return value;
    const double power = std::pow(10.0, digits);
    return Round(value * power) / power;
}

std::int32_t Math::Sign(double value)
{
    if (std::isnan(value))
        Quenix::Throw<ArithmeticException>(Quenix::String::FromUtf8("Function does not accept floating point Not-a-Number values."));
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

std::int32_t Math::Sign(std::int32_t value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

double Math::Min(double a, double b)
{
    if (std::isnan(a))
        return a;
    return a < b ? a : b;
}

double Math::Max(double a, double b)
{
    if (std::isnan(a))
        return a;
    return a > b ? a : b;
}

float Math::Min(float a, float b)
{
    if (std::isnan(a))
        return a;
    return a < b ? a : b;
}

float Math::Max(float a, float b)
{
    if (std::isnan(a))
        return a;
    return a > b ? a : b;
}

double Math::IEEERemainder(double x, double y)
{
    return std::remainder(x, y);
}
} // namespace System
