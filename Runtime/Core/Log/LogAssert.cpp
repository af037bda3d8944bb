#include "Runtime/Core/Log/LogAssert.h"

#include "Runtime/Core/Log/LogEntryCounts.h"
#include "Runtime/Core/Log/LogEntryHook.h"
#include "Runtime/Core/Log/LogEntryRecord.h"
#include "Runtime/Core/Log/LogHandlerList.h"
#include "Runtime/Core/Log/LogText.h"
#include "Runtime/Core/Log/StackTraceLogType.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Set while the thread delivers an entry. It covers the whole dispatch, stack trace included:
// a provider or receiver that logs, or an out-of-memory report raised by the log's own work,
// must not come back in.
thread_local bool t_WritingLogEntry = false;

class LogRecursionGuard
{
public:
    LogRecursionGuard() : m_Acquired(!t_WritingLogEntry) { t_WritingLogEntry = true; }
    ~LogRecursionGuard()
    {
        if (m_Acquired)
            t_WritingLogEntry = false;
    }
    LogRecursionGuard(const LogRecursionGuard&) = delete;
    LogRecursionGuard& operator=(const LogRecursionGuard&) = delete;

    bool Acquired() const { return m_Acquired; }

private:
    bool m_Acquired;
};

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The message, then a line feed and the stack trace when the stack trace is present.
LogText JoinMessageAndStackTrace(const char* message, const char* stackTrace)
{
    LogText text(message);
    if (stackTrace != nullptr)
    {
        text += '\n';
        text += stackTrace;
    }
    return text;
}

void PrintAtConsoleLevel(ConsoleLevel level, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void PrintAtConsoleLevel(ConsoleLevel level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VPrintfToConsole(level, format, arguments);
    va_end(arguments);
}

void NotifyListeners(const LogEntryRecord& record, LogType type)
{
    GetGlobalCallbacks().logEntry.Invoke(record.message, TextOrEmpty(record.stackTrace), type,
                                         IsMainThread());
}

void ForwardEntryToHandlers(const LogEntryRecord& record, LogType type)
{
    if (record.errorNumber != 0)
        ForwardToLogHandlers(type, "%s (Error: %d)\n\n", record.message, record.errorNumber);
    else
        ForwardToLogHandlers(type, "%s\n\n", record.message);
}

void PrintEntryToConsole(const LogEntryRecord& record, LogType type, const char* consoleText)
{
    const ConsoleLevel level = ConsoleLevelFromModeFlags(record.modeFlags);
    const bool longFormat =
        GetStackTraceMode(type) != 0 || (record.modeFlags & kLongConsoleFormatMask) != 0;
    if (!longFormat)
    {
        PrintAtConsoleLevel(level, "%s\n", record.message);
        return;
    }
    const bool multiLine = std::strchr(consoleText, '\n') != nullptr;
    char errorText[32] = "";
    if (record.errorNumber != 0)
        std::snprintf(errorText, sizeof(errorText), "Error: %i ", record.errorNumber);
    PrintAtConsoleLevel(level, "%s %s(%sFilename: %s Line: %i)%s", consoleText,
                        multiLine ? "\n" : "", errorText, record.file, record.line,
                        multiLine ? "\n\n" : "\n");
}

void WriteGuardedLogEntry(const LogEntryRecord& record)
{
    const LogType type = LogTypeFromModeFlags(record.modeFlags);
    CountLogEntry(record.modeFlags);
    NotifyListeners(record, type);

    LogText consoleText;
    LogText listenerText;
    try
    {
        consoleText = JoinMessageAndStackTrace(record.message, record.consoleStackTrace);
        listenerText = JoinMessageAndStackTrace(record.message, record.stackTrace);
    }
    catch (const std::bad_alloc&)
    {
        // Out of system memory: the receivers still get the message itself.
        consoleText.clear();
        listenerText.clear();
    }
    const char* console = consoleText.empty() ? record.message : consoleText.c_str();
    const char* listener = listenerText.empty() ? record.message : listenerText.c_str();

    ForwardEntryToHandlers(record, type);
    PrintEntryToConsole(record, type, console);
    if (LogEntryHook hook = GetLogEntryHook())
        hook(listener, record.errorNumber, record.file, record.line, record.modeFlags,
             record.instanceId, record.identifier, record.extra);
}

// Fills the two stack traces (and possibly the file) as the entry's log type asks.
void AttachStackTraces(LogEntryRecord& record, LogText& stackTrace, LogText& consoleStackTrace,
                       LogText& file)
{
    if ((record.modeFlags & kLogFlagNoStackTrace) != 0)
        return;
    const int mode = GetStackTraceMode(LogTypeFromModeFlags(record.modeFlags));
    if (mode == kStackTraceFull)
    {
        consoleStackTrace = kStackTraceNotSupportedText;
        stackTrace = consoleStackTrace;
    }
    else if (mode == kStackTraceScriptOnly)
    {
        StackTraceProvider provider = GetStackTraceProvider();
        if (provider == nullptr)
            return;
        file = record.file;
        const LogText message(record.message);
        try
        {
            provider(message.c_str(), stackTrace, consoleStackTrace, record.errorNumber, file,
                     record.line, record.modeFlags, record.instanceId);
        }
        catch (...)
        {
            // A failing provider leaves its texts as it left them; the entry is still
            // delivered, and the log never fails toward its caller.
        }
        record.file = file.c_str();
    }
}
} // namespace

LogType LogTypeFromModeFlags(uint32_t modeFlags)
{
    if (modeFlags & kLogTypeExceptionMask)
        return kLogTypeException;
    if (modeFlags & kLogTypeErrorMask)
        return kLogTypeError;
    if (modeFlags & kLogTypeAssertMask)
        return kLogTypeAssert;
    if (modeFlags & kLogTypeWarningMask)
        return kLogTypeWarning;
    return kLogTypeLog;
}

ConsoleLevel ConsoleLevelFromModeFlags(uint32_t modeFlags)
{
    if (modeFlags & kConsoleLogMask)
        return kConsoleLevelLog;
    if (modeFlags & kConsoleWarningMask)
        return kConsoleLevelWarning;
    if (modeFlags & kConsoleAssertMask)
        return kConsoleLevelAssert;
    return kConsoleLevelError;
}

void EmitLogEntry(const char* message, int errorNumber, const char* file, int line,
                  uint32_t modeFlags, int instanceId, int identifier, void* extra)
{
    LogEntryRecord record;
    record.message = TextOrEmpty(message);
    record.stackTrace = "";
    record.consoleStackTrace = "";
    record.errorNumber = errorNumber;
    record.file = TextOrEmpty(file);
    record.line = line;
    record.modeFlags = modeFlags;
    record.instanceId = instanceId;
    record.identifier = identifier;
    record.extra = extra;
    DispatchLogEntry(record);
}

void DispatchLogEntry(const LogEntryRecord& entry)
{
    LogRecursionGuard guard;
    if (!guard.Acquired())
        return;
    LogEntryRecord record = entry;
    record.message = TextOrEmpty(record.message);
    record.file = TextOrEmpty(record.file);
    LogText stackTrace;
    LogText consoleStackTrace;
    LogText file;
    try
    {
        AttachStackTraces(record, stackTrace, consoleStackTrace, file);
    }
    catch (const std::bad_alloc&)
    {
        stackTrace.clear();
        consoleStackTrace.clear();
        record.file = TextOrEmpty(entry.file);
    }
    record.stackTrace = stackTrace.c_str();
    record.consoleStackTrace = consoleStackTrace.c_str();
    WriteGuardedLogEntry(record);
}

void WriteLogEntryToSinks(const LogEntryRecord& entry)
{
    LogRecursionGuard guard;
    if (!guard.Acquired())
        return;
    LogEntryRecord record = entry;
    record.message = TextOrEmpty(record.message);
    record.file = TextOrEmpty(record.file);
    WriteGuardedLogEntry(record);
}
