#pragma once

#include "Runtime/Core/Log/LogText.h"

#include <cstdint>

// How an entry's stack trace is produced, per log type.
enum StackTraceLogType
{
    kStackTraceNone = 0,
    kStackTraceScriptOnly = 1, // asks the installed StackTraceProvider
    kStackTraceFull = 2,       // no native stack walking here: a fixed text
};

// One mode per log type, indexed by LogType; the log consults the first five.
inline constexpr int kStackTraceModeCount = 6;

inline constexpr const char* kStackTraceNotSupportedText =
    "Stacktrace is not supported on this platform.";

// Fills the two stack traces of an entry; may change the file and line it reports.
using StackTraceProvider = void (*)(const char* message, LogText& stackTrace,
                                    LogText& consoleStackTrace, int errorNumber, LogText& file,
                                    int& line, uint32_t modeFlags, int instanceId);

void SetStackTraceModeForAllTypes(int mode);
// An index outside 0 to kStackTraceModeCount - 1 is ignored (and reads as mode None).
void SetStackTraceMode(int logTypeIndex, int mode);
int GetStackTraceMode(int logTypeIndex);

// Installed by the scripting bridge when its script manager starts, null when it goes.
void SetStackTraceProvider(StackTraceProvider provider);
StackTraceProvider GetStackTraceProvider();
