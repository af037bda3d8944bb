#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"

#include <ostream>

// Readable failure messages for the colour types (found by argument-dependent lookup).
inline std::ostream& operator<<(std::ostream& os, const ColorRGBA32& c)
{
    return os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

inline std::ostream& operator<<(std::ostream& os, const ColorRGBA& c)
{
    return os << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
