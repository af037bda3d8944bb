#pragma once

#include <cstdint>

// The single hook that sees every entry last, with the listener text (message and stack
// trace) and the entry's other fields.
using LogEntryHook = void (*)(const char* text, int errorNumber, const char* file, int line,
                              uint32_t modeFlags, int instanceId, int identifier, void* extra);

// Null removes the hook.
void SetLogEntryHook(LogEntryHook hook);
LogEntryHook GetLogEntryHook();
