#pragma once

#include <cstdarg>
#include <cstdint>

// The engine's one reporting entry point. Every module reports errors, warnings, asserts and
// plain log lines through EmitLogEntry and carries on with its own failure path: the log never
// fails toward its caller.

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Mode flag bits. The log type and the console printer are decided from groups of bits (see
// the masks below); a few bits have effects of their own.
enum LogModeFlags : uint32_t
{
    kLogFlagError = 0x1,
    kLogFlagAssert = 0x2,
    kLogFlagLog = 0x4,
    kLogFlagSevere = 0x10,
    kLogFlagScriptError = 0x100, // also forces the long console format
    kLogFlagWarning = 0x200,     // also forces the long console format
    kLogFlagScriptLog = 0x400,
    kLogFlagDiagnostic = 0x800,     // counts as an error, prints with 0x4 at the log level
    kLogFlagNoFileAndLine = 0x4000, // the stack trace provider does not append file and line
    kLogFlagCritical = 0x8000,      // carried to receivers only
    kLogFlagException = 0x20000,
    kLogFlagNoStackTrace = 0x40000,
    kLogFlagScriptAssert = 0x200000,
};

// The usual combinations.
inline constexpr uint32_t kLogFlagsSevereError = kLogFlagError | kLogFlagSevere; // 0x11
inline constexpr uint32_t kLogFlagsCriticalError = kLogFlagsSevereError | kLogFlagCritical;

// Groups, in the order in which the log type is decided.
inline constexpr uint32_t kLogTypeExceptionMask = 0x20000;
inline constexpr uint32_t kLogTypeErrorMask = 0x102951;
inline constexpr uint32_t kLogTypeAssertMask = 0x200002;
inline constexpr uint32_t kLogTypeWarningMask = 0x1280;
// Groups, in the order in which the console printer is decided.
inline constexpr uint32_t kConsoleLogMask = 0x404;
inline constexpr uint32_t kConsoleWarningMask = 0x280;
inline constexpr uint32_t kConsoleAssertMask = 0x200002;
inline constexpr uint32_t kLongConsoleFormatMask = kLogFlagScriptError | kLogFlagWarning;

// Console levels of the printers; PrintfToConsole prints at kConsoleLevelPlain.
enum ConsoleLevel
{
    kConsoleLevelError = 0,
    kConsoleLevelAssert = 1,
    kConsoleLevelWarning = 2,
    kConsoleLevelLog = 3,
    kConsoleLevelPlain = 5,
};

// Builds an entry with empty stack traces, attaches the stack traces its log type asks for
// and delivers it to the listeners, the handlers, the console and the entry hook, in that
// order. Any thread may log; an entry written while the same thread is already writing one is
// dropped. `file` may be null (read as the empty text).
void EmitLogEntry(const char* message, int errorNumber, const char* file, int line,
                  uint32_t modeFlags, int instanceId, int identifier, void* extra);

// The log type an entry with these mode flags counts as.
LogType LogTypeFromModeFlags(uint32_t modeFlags);

// The console level at which an entry with these mode flags prints.
ConsoleLevel ConsoleLevelFromModeFlags(uint32_t modeFlags);

// Console print at level 5: no listeners, no stack trace, no recursion guard.
void PrintfToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The console print under all printers: the override (when installed) first, then the
// console stream unless the override's result has bit 0 clear.
void VPrintfToConsole(int level, const char* format, va_list arguments);

void ConsolePrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a multi-line text line by line, cutting lines longer than maximumPieceLength into
// pieces (-1 means 1023); runs of CR and LF end a line and empty lines are not printed.
void PrintLongTextToConsole(const char* text, int maximumPieceLength = -1);

// The message text of a C string or of a string object (anything with c_str()).
inline const char* LogMessageText(const char* text)
{
    return text;
}
template <class Text>
inline const char* LogMessageText(const Text& text)
{
    return text.c_str();
}

// Engine call sites pass the empty file text and their own line.
#define VELTA_LOG_ENTRY(message, flags, instanceId)                                                \
    EmitLogEntry(LogMessageText(message), 0, "", __LINE__, (flags), (instanceId), 0, nullptr)

#define ErrorString(message) VELTA_LOG_ENTRY(message, kLogFlagError, 0)
#define WarningString(message) VELTA_LOG_ENTRY(message, kLogFlagWarning, 0)
#define LogString(message) VELTA_LOG_ENTRY(message, kLogFlagLog, 0)
#define ErrorStringObject(message, instanceId) VELTA_LOG_ENTRY(message, kLogFlagError, instanceId)
#define WarningStringObject(message, instanceId) VELTA_LOG_ENTRY(message, kLogFlagWarning, instanceId)
