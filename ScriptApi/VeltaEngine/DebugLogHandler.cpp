#include "ScriptApi/VeltaEngine/DebugLogHandler.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void DebugLogHandler::Internal_Log(LogType type, const Quenix::String& message, Quenix::Object* context)
{
    InternalCall<"VeltaEngine.DebugLogHandler::Internal_Log(VeltaEngine.LogType,System.String,VeltaEngine.Object)",
                 void(std::int32_t, Quenix::Object*, Quenix::Object*)>::Invoke(static_cast<std::int32_t>(type),
                                                                             message.Get(), context);
}

void DebugLogHandler::Internal_LogException(System::Exception* exception, Quenix::Object* context)
{
    InternalCall<"VeltaEngine.DebugLogHandler::Internal_LogException(System.Exception,VeltaEngine.Object)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(exception, context);
}

void DebugLogHandler::LogFormat(LogType type, Quenix::Object* context, const Quenix::String& format,
                                const Quenix::Array<Quenix::Ref<Quenix::Object>>& args)
{
    Internal_Log(type, Quenix::String::FormatArray(format, args), context);
}

void DebugLogHandler::LogException(System::Exception* exception, Quenix::Object* context)
{
    Internal_LogException(exception, context);
}

const Quenix::ClassInfo& DebugLogHandler::DescribeQuenixClass()
{
    using namespace Quenix;
    static const ClassInfo info =
        DescribeClass<DebugLogHandler>("VeltaEngine", "DebugLogHandler", Interfaces<LogHandlerInterface>());
    return info;
}

const Quenix::ClassInfo& LogHandlerInterface::DescribeQuenixClass()
{
    using namespace Quenix;
    static const ClassInfo info = DescribeInterface("VeltaEngine", "LogHandlerInterface");
    return info;
}

const Quenix::ClassInfo& LoggerInterface::DescribeQuenixClass()
{
    using namespace Quenix;
    static const ClassInfo info = DescribeInterface("VeltaEngine", "LoggerInterface");
    return info;
}
} // namespace VeltaEngine
