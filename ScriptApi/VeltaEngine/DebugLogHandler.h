#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/LogHandlerInterface.h"

namespace VeltaEngine
{
// The log handler that hands script messages and exceptions to the engine's log.
class DebugLogHandler : public Quenix::Object, public LogHandlerInterface
{
    QUENIX_CLASS(DebugLogHandler, Quenix::Object);

public:
    static void Internal_Log(LogType type, const Quenix::String& message, Quenix::Object* context);
    static void Internal_LogException(System::Exception* exception, Quenix::Object* context);

    // The format composed with the arguments, logged with its type.
    void LogFormat(LogType type, Quenix::Object* context, const Quenix::String& format,
                   const Quenix::Array<Quenix::Ref<Quenix::Object>>& args) override;
    void LogException(System::Exception* exception, Quenix::Object* context) override;
};
} // namespace VeltaEngine
