#pragma once

#include "Platform/Quenix/IRef.h"
#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/LogHandlerInterface.h"

#include <cstdint>

namespace VeltaEngine
{
// Passes a message on to its handler when the logger is enabled and the message's type is at
// or below the filter type; exceptions pass whenever the logger is enabled.
class ScriptLogger : public Quenix::Object, public LoggerInterface, public LogHandlerInterface
{
    QUENIX_CLASS(ScriptLogger, Quenix::Object);

public:
    explicit ScriptLogger(const Quenix::IRef<LogHandlerInterface>& handler) : logHandler(handler) {}

    const Quenix::IRef<LogHandlerInterface>& get_logHandler() const { return logHandler; }
    void set_logHandler(const Quenix::IRef<LogHandlerInterface>& value) { logHandler = value; }
    bool get_logEnabled() const { return logEnabled; }
    void set_logEnabled(bool value) { logEnabled = value; }
    LogType get_filterLogType() const { return filterLogType; }
    void set_filterLogType(LogType value) { filterLogType = value; }

    bool IsLogTypeAllowed(LogType type) const;
    // "Null" for null, else the message's text form.
    static Quenix::String TextOf(Quenix::Object* message);

    void Log(LogType type, Quenix::Object* message) override;
    void Log(LogType type, Quenix::Object* message, Quenix::Object* context) override;
    void LogFormat(LogType type, Quenix::Object* context, const Quenix::String& format,
                   const Quenix::Array<Quenix::Ref<Quenix::Object>>& args) override;
    void LogException(System::Exception* exception, Quenix::Object* context) override;

private:
    Quenix::IRef<LogHandlerInterface> logHandler;
    bool logEnabled = true;
    LogType filterLogType = LogType::Log;
};
} // namespace VeltaEngine
