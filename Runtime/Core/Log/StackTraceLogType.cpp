#include "Runtime/Core/Log/StackTraceLogType.h"

namespace
{
// error, assert, warning, log, exception, and the sixth.
int g_StackTraceModes[kStackTraceModeCount] = {1, 1, 1, 0, 1, 1};
StackTraceProvider g_StackTraceProvider = nullptr;
} // namespace

void SetStackTraceModeForAllTypes(int mode)
{
    for (int& entry : g_StackTraceModes)
        entry = mode;
}

namespace
{
bool IsStackTraceModeIndex(int logTypeIndex)
{
    return logTypeIndex >= 0 && logTypeIndex < kStackTraceModeCount;
}
} // namespace

void SetStackTraceMode(int logTypeIndex, int mode)
{
    if (IsStackTraceModeIndex(logTypeIndex))
        g_StackTraceModes[logTypeIndex] = mode;
}

int GetStackTraceMode(int logTypeIndex)
{
    return IsStackTraceModeIndex(logTypeIndex) ? g_StackTraceModes[logTypeIndex] : kStackTraceNone;
}

void SetStackTraceProvider(StackTraceProvider provider)
{
    g_StackTraceProvider = provider;
}

StackTraceProvider GetStackTraceProvider()
{
    return g_StackTraceProvider;
}
