#pragma once

#include "Platform/Quenix/Primitives.h"

#include <cstdint>

namespace VeltaEngine
{
// How a curve or an animation continues outside its time range.
enum class WrapMode : std::int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
QUENIX_ENUM(WrapMode);
} // namespace VeltaEngine
