#include "Runtime/Core/Log/LogEntryHook.h"

namespace
{
LogEntryHook g_LogEntryHook = nullptr;
}

void SetLogEntryHook(LogEntryHook hook)
{
    g_LogEntryHook = hook;
}

LogEntryHook GetLogEntryHook()
{
    return g_LogEntryHook;
}
