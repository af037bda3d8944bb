#include "ScriptApi/VeltaEngine/Debug.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/DebugLogHandler.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/ScriptLogger.h"

namespace VeltaEngine
{
using Quenix::Ref;

Ref<ScriptLogger> Debug::defaultLogger;

namespace
{
// The static constructor's work, run again after a runtime shutdown released the statics.
ScriptLogger& DefaultLogger()
{
    if (!Debug::defaultLogger)
    {
        Ref<DebugLogHandler> handler = Quenix::New<DebugLogHandler>();
        Debug::defaultLogger = Quenix::New<ScriptLogger>(Quenix::IRef<LogHandlerInterface>(handler));
    }
    return *Debug::defaultLogger.operator->();
}

LoggerInterface& Logger()
{
    return DefaultLogger();
}

LogHandlerInterface& LoggerAsHandler()
{
    return DefaultLogger();
}
} // namespace

Ref<ScriptLogger> Debug::get_defaultLogger()
{
    DefaultLogger();
    return defaultLogger;
}

void Debug::Log(Quenix::Object* message)
{
    Logger().Log(LogType::Log, message);
}

void Debug::Log(Quenix::Object* message, Quenix::Object* context)
{
    Logger().Log(LogType::Log, message, context);
}

void Debug::Log(const Quenix::String& message)
{
    Logger().Log(LogType::Log, message.Get());
}

void Debug::LogError(Quenix::Object* message)
{
    Logger().Log(LogType::Error, message);
}

void Debug::LogError(Quenix::Object* message, Quenix::Object* context)
{
    Logger().Log(LogType::Error, message, context);
}

void Debug::LogWarning(Quenix::Object* message)
{
    Logger().Log(LogType::Warning, message);
}

void Debug::LogWarning(Quenix::Object* message, Quenix::Object* context)
{
    Logger().Log(LogType::Warning, message, context);
}

void Debug::LogErrorFormat(Quenix::Object* context, const Quenix::String& format,
                           const Quenix::Array<Ref<Quenix::Object>>& args)
{
    LoggerAsHandler().LogFormat(LogType::Error, context, format, args);
}

void Debug::LogWarningFormat(Quenix::Object* context, const Quenix::String& format,
                             const Quenix::Array<Ref<Quenix::Object>>& args)
{
    LoggerAsHandler().LogFormat(LogType::Warning, context, format, args);
}

void Debug::LogException(System::Exception* exception)
{
    LoggerAsHandler().LogException(exception, nullptr);
}

void Debug::LogException(System::Exception* exception, Quenix::Object* context)
{
    LoggerAsHandler().LogException(exception, context);
}

bool Debug::get_isDebugBuild()
{
    return InternalCall<"VeltaEngine.Debug::get_isDebugBuild()", bool()>::Invoke();
}

const Quenix::ClassInfo& QuenixDescribeEnum(LogType)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<LogType>("VeltaEngine", "LogType", values);
    return info;
}

const Quenix::ClassInfo& Debug::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&Debug::defaultLogger, "defaultLogger", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Debug>("VeltaEngine", "Debug", fields);
    return info;
}
} // namespace VeltaEngine
