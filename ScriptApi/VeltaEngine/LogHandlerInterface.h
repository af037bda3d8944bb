#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/LogType.h"

namespace System
{
class Exception;
}

namespace VeltaEngine
{
// What a log handler does with a message that passed its logger: the message is the format
// with its arguments; the context is the engine object the message is about, or null.
class LogHandlerInterface
{
    QUENIX_INTERFACE(LogHandlerInterface);

public:
    virtual ~LogHandlerInterface() = default;
    virtual void LogFormat(LogType type, Quenix::Object* context, const Quenix::String& format,
                           const Quenix::Array<Quenix::Ref<Quenix::Object>>& args) = 0;
    virtual void LogException(System::Exception* exception, Quenix::Object* context) = 0;
};

// A logger: it decides which messages go on to its handler.
class LoggerInterface
{
    QUENIX_INTERFACE(LoggerInterface);

public:
    virtual ~LoggerInterface() = default;
    virtual void Log(LogType type, Quenix::Object* message) = 0;
    virtual void Log(LogType type, Quenix::Object* message, Quenix::Object* context) = 0;
};
} // namespace VeltaEngine
