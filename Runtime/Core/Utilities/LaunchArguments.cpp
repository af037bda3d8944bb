#include "Runtime/Core/Utilities/LaunchArguments.h"

#include "Runtime/Core/Log/StackTraceLogType.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StringComparison.h"

#include <cstring>

namespace
{
int g_ArgumentCount = 0;
const char* const* g_Arguments = nullptr;
bool g_BatchMode = false;
bool g_RunTests = false;
bool g_Automated = false;

bool IsOption(const char* argument, const char* name)
{
    return argument[0] == '-' && CompareCaseInsensitive(argument + 1, name) == 0;
}

// A lone "-" is a value, not an option.
bool StartsNextOption(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}

// The index of the first argument "-name", or -1.
int FindOption(const char* name)
{
    for (int i = 0; i < g_ArgumentCount; ++i)
    {
        if (g_Arguments[i] != nullptr && IsOption(g_Arguments[i], name))
            return i;
    }
    return -1;
}

bool IsValueAt(int index)
{
    return index < g_ArgumentCount && g_Arguments[index] != nullptr &&
           !StartsNextOption(g_Arguments[index]);
}

void ApplyStackTraceOption()
{
    if (!HasCommandLineArgument("stackTraceLogType"))
        return;
    const basic_string value = GetCommandLineArgumentValue("stackTraceLogType");
    if (value == "None")
        SetStackTraceModeForAllTypes(kStackTraceNone);
    else if (value == "ScriptOnly")
        SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    else if (value == "Full")
        SetStackTraceModeForAllTypes(kStackTraceFull);
}
} // namespace

void InitCommandLine(int argc, const char* const* argv)
{
    g_ArgumentCount = argv != nullptr ? argc : 0;
    g_Arguments = argv;
    g_BatchMode = HasCommandLineArgument("batchmode");
    g_RunTests = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    g_Automated = HasCommandLineArgument("automated");
    ApplyStackTraceOption();
}

bool HasCommandLineArgument(const char* name)
{
    return FindOption(name) >= 0;
}

dynamic_array<basic_string> GetCommandLineArgumentValues(const char* name)
{
    dynamic_array<basic_string> values(kMemString);
    const int option = FindOption(name);
    if (option < 0)
        return values;
    for (int i = option + 1; IsValueAt(i); ++i)
        values.PushBack(basic_string(g_Arguments[i]));
    return values;
}

basic_string GetCommandLineArgumentValue(const char* name)
{
    // Answered without building the list: the allocators ask for their option while they are
    // being set up.
    const int option = FindOption(name);
    if (option < 0 || !IsValueAt(option + 1))
        return basic_string();
    return basic_string(g_Arguments[option + 1]);
}

bool IsBatchMode()
{
    return g_BatchMode;
}

void SetBatchMode(bool batchMode)
{
    g_BatchMode = batchMode;
}

bool IsHumanControlled()
{
    return !g_BatchMode && !g_RunTests && !g_Automated;
}
