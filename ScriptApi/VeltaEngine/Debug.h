#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
class Object;

enum class LogType : std::int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
QUENIX_ENUM(LogType);

// The log handler that hands script messages to the engine's log.
class DebugLogHandler : public Quenix::Object
{
    QUENIX_CLASS(DebugLogHandler, Quenix::Object);

public:
    static void Internal_Log(LogType type, const Quenix::String& message, Quenix::Object* context);
};

// The script log front end: the message's text form, logged with its type.
class Debug : public Quenix::Object
{
    QUENIX_CLASS(Debug, Quenix::Object);

public:
    static void Log(Quenix::Object* message);
    static void Log(Quenix::Object* message, Quenix::Object* context);
    static void Log(const Quenix::String& message);
    static void LogWarning(Quenix::Object* message);
    static void LogError(Quenix::Object* message);
};
} // namespace VeltaEngine
