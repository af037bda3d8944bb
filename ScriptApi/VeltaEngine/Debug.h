#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/LogType.h"

namespace System
{
class Exception;
}

namespace VeltaEngine
{
class ScriptLogger;

// The script log front end: messages go through the default logger to the engine's log.
class Debug : public Quenix::Object
{
    QUENIX_CLASS(Debug, Quenix::Object);

public:
    // A logger over the engine's log handler, made on first use.
    static Quenix::Ref<ScriptLogger> get_defaultLogger();

    static void Log(Quenix::Object* message);
    static void Log(Quenix::Object* message, Quenix::Object* context);
    static void Log(const Quenix::String& message);
    static void LogError(Quenix::Object* message);
    static void LogError(Quenix::Object* message, Quenix::Object* context);
    static void LogWarning(Quenix::Object* message);
    static void LogWarning(Quenix::Object* message, Quenix::Object* context);
    static void LogErrorFormat(Quenix::Object* context, const Quenix::String& format,
                               const Quenix::Array<Quenix::Ref<Quenix::Object>>& args);
    static void LogWarningFormat(Quenix::Object* context, const Quenix::String& format,
                                 const Quenix::Array<Quenix::Ref<Quenix::Object>>& args);
    static void LogException(System::Exception* exception);
    static void LogException(System::Exception* exception, Quenix::Object* context);
    static bool get_isDebugBuild();

    static Quenix::Ref<ScriptLogger> defaultLogger;
};
} // namespace VeltaEngine
