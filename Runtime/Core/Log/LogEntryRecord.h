#pragma once

#include <cstdint>

// One log entry on its way to the receivers. Built on the caller's stack and never stored:
// the texts it points at belong to the caller and live until the entry is delivered.
struct LogEntryRecord
{
    const char* message = "";
    // Null when absent. Entries from EmitLogEntry always carry both (possibly empty).
    const char* stackTrace = nullptr;        // handed to listeners
    const char* consoleStackTrace = nullptr; // printed on the console
    int errorNumber = 0;
    const char* file = "";
    int line = 0;
    uint32_t modeFlags = 0;
    int instanceId = 0;
    int identifier = 0;    // passed through to the entry hook
    void* extra = nullptr; // passed through to the entry hook
};

// Attaches the stack traces that the entry's log type asks for, then delivers it.
void DispatchLogEntry(const LogEntryRecord& record);

// Delivers a complete entry to the listeners, the handlers, the console and the entry hook.
// Called directly for entries that bring their own stack traces (script exceptions).
void WriteLogEntryToSinks(const LogEntryRecord& record);
