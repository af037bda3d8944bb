#include "ScriptApi/VeltaEngine/Debug.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;

namespace
{
Quenix::String TextOf(Quenix::Object* message)
{
    return message != nullptr ? message->ToString() : "Null"_qs;
}
} // namespace

void DebugLogHandler::Internal_Log(LogType type, const Quenix::String& message, Quenix::Object* context)
{
    InternalCall<"VeltaEngine.DebugLogHandler::Internal_Log(VeltaEngine.LogType,System.String,VeltaEngine.Object)",
                 void(std::int32_t, Quenix::Object*, Quenix::Object*)>::Invoke(static_cast<std::int32_t>(type),
                                                                             message.Get(), context);
}

void Debug::Log(Quenix::Object* message)
{
    DebugLogHandler::Internal_Log(LogType::Log, TextOf(message), nullptr);
}

void Debug::Log(Quenix::Object* message, Quenix::Object* context)
{
    DebugLogHandler::Internal_Log(LogType::Log, TextOf(message), context);
}

void Debug::Log(const Quenix::String& message)
{
    DebugLogHandler::Internal_Log(LogType::Log, message, nullptr);
}

void Debug::LogWarning(Quenix::Object* message)
{
    DebugLogHandler::Internal_Log(LogType::Warning, TextOf(message), nullptr);
}

void Debug::LogError(Quenix::Object* message)
{
    DebugLogHandler::Internal_Log(LogType::Error, TextOf(message), nullptr);
}

const Quenix::ClassInfo& QuenixDescribeEnum(LogType)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<LogType>("VeltaEngine", "LogType", values);
    return info;
}

const Quenix::ClassInfo& DebugLogHandler::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<DebugLogHandler>("VeltaEngine", "DebugLogHandler");
    return info;
}

const Quenix::ClassInfo& Debug::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Debug>("VeltaEngine", "Debug");
    return info;
}
} // namespace VeltaEngine

