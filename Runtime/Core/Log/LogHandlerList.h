#pragma once

#include "Runtime/Core/Log/LogAssert.h"

#include <cstdarg>

// printf-style receivers of every log entry, called in the order they were added.
using LogHandler = void (*)(LogType type, const char* format, va_list arguments);

// Adds a handler at the tail, creating the list on first use (label Log). A handler that is
// already present is not added again.
void AddLogHandler(LogHandler handler);
void RemoveLogHandler(LogHandler handler);

// Calls every handler in list order with (type, format, arguments); nothing without a list.
void ForwardToLogHandlers(LogType type, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// At the end of engine shutdown, before the allocators go: frees the handler nodes and the
// list head and leaves no list.
void ReleaseLogHandlers();
