#pragma once

#include "Platform/Quenix/Primitives.h"

#include <cstdint>

namespace VeltaEngine
{
enum class LogType : std::int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
QUENIX_ENUM(LogType);
} // namespace VeltaEngine
