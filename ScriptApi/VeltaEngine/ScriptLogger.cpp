#include "ScriptApi/VeltaEngine/ScriptLogger.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;

namespace
{
Quenix::String OnePlaceholder()
{
    return "{0}"_qs;
}

Quenix::Array<Quenix::Ref<Quenix::Object>> OneText(const Quenix::String& text)
{
    Quenix::Array<Quenix::Ref<Quenix::Object>> args = Quenix::Array<Quenix::Ref<Quenix::Object>>::New(1);
    args[0] = Quenix::Ref<Quenix::Object>(text.Get());
    return args;
}
} // namespace

bool ScriptLogger::IsLogTypeAllowed(LogType type) const
{
    return logEnabled && (filterLogType >= type || type == LogType::Exception);
}

Quenix::String ScriptLogger::TextOf(Quenix::Object* message)
{
    return message != nullptr ? message->ToString() : "Null"_qs;
}

void ScriptLogger::Log(LogType type, Quenix::Object* message)
{
    if (IsLogTypeAllowed(type))
        logHandler->LogFormat(type, nullptr, OnePlaceholder(), OneText(TextOf(message)));
}

void ScriptLogger::Log(LogType type, Quenix::Object* message, Quenix::Object* context)
{
    if (IsLogTypeAllowed(type))
        logHandler->LogFormat(type, context, OnePlaceholder(), OneText(TextOf(message)));
}

void ScriptLogger::LogFormat(LogType type, Quenix::Object* context, const Quenix::String& format,
                             const Quenix::Array<Quenix::Ref<Quenix::Object>>& args)
{
    if (IsLogTypeAllowed(type))
        logHandler->LogFormat(type, context, format, args);
}

void ScriptLogger::LogException(System::Exception* exception, Quenix::Object* context)
{
    if (logEnabled)
        logHandler->LogException(exception, context);
}

const Quenix::ClassInfo& ScriptLogger::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ScriptLogger::logHandler, "logHandler", kFieldPrivate),
        DescribeField(&ScriptLogger::logEnabled, "logEnabled", kFieldPrivate),
        DescribeField(&ScriptLogger::filterLogType, "filterLogType", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<ScriptLogger>(
        "VeltaEngine", "ScriptLogger", fields, Interfaces<LoggerInterface, LogHandlerInterface>());
    return info;
}
} // namespace VeltaEngine
