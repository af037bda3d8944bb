#include "Runtime/Scripting/ScriptStackTraces.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Log/StackTraceLogType.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <atomic>

namespace
{
constexpr const char* kProjectFolder = "QUENIXTOBEIMPLEMENTED";
std::atomic<bool> s_ProjectFolderSet{false};

LogText ToLogText(const Quenix::String& text)
{
    const std::string utf8 = Quenix::ToUtf8(text);
    return LogText(utf8.data(), utf8.size());
}

void SetProjectFolderOnce()
{
    if (s_ProjectFolderSet.exchange(true))
        return;
    const ScriptingMethod* setFolder = GetCoreScriptingClasses().stackTraceUtilitySetProjectFolder;
    if (setFolder == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(setFolder);
    invocation.AddString(kProjectFolder);
    invocation.InvokeChecked(nullptr);
}

// The cleaned text, or false when the member is missing (`missing`) or threw.
bool CallPostprocess(const char* text, LogText& result, bool& missing)
{
    SetProjectFolderOnce();
    const ScriptingMethod* postprocess = GetCoreScriptingClasses().stackTraceUtilityPostprocessStacktrace;
    missing = postprocess == nullptr;
    if (missing)
        return false;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(postprocess);
    invocation.SetLogExceptions(false);
    invocation.AddString(text != nullptr ? text : "");
    invocation.AddBool(true);
    ScriptingObjectPtr exception;
    ScriptingObjectPtr cleaned = invocation.InvokeChecked(&exception);
    if (exception.Get() != nullptr)
    {
        PrintfToConsole("Failed to postprocess stacktrace\n");
        return false;
    }
    result = ToLogText(Quenix::String(static_cast<Quenix::StringObject*>(cleaned.Get())));
    return true;
}

void ScriptStackTraceProvider(const char*, LogText& stackTrace, LogText& consoleStackTrace, int, LogText& file,
                              int& line, std::uint32_t modeFlags, int)
{
    if ((modeFlags & kLogFlagNoStackTrace) != 0 || ScriptingThreadCurrent() == nullptr)
        return;
    const ScriptingMethod* extract = GetCoreScriptingClasses().stackTraceUtilityExtractStackTrace;
    if (extract == nullptr || ScriptingMethodParamCount(extract) != 0)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(extract);
    invocation.SetLogExceptions(false);
    ScriptingObjectPtr exception;
    ScriptingObjectPtr raw = invocation.InvokeChecked(&exception);
    if (exception.Get() != nullptr)
    {
        PrintfToConsole("Failed to extract quenix stacktrace from Log message\n");
        return;
    }
    LogText text = ToLogText(Quenix::String(static_cast<Quenix::StringObject*>(raw.Get())));
    consoleStackTrace = text;
    if (text.empty())
        return;
    if ((modeFlags & kLogFlagNoFileAndLine) == 0)
    {
        const basic_string withFile = FormatString("%s\n[%s line %d]", text.c_str(), file.c_str(), line);
        text = LogText(withFile.c_str());
    }
    stackTrace = PostprocessStacktraceCall(text.c_str());
}
} // namespace

ScriptExceptionTexts ExtractStringFromException(ScriptingObject* exception)
{
    ScriptExceptionTexts texts;
    const ScriptingMethod* extract = GetCoreScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal;
    Quenix::String message;
    Quenix::String stackTrace;
    if (extract != nullptr)
    {
        ManagedInvocation invocation = ManagedInvocation::ForMethod(extract);
        invocation.SetLogExceptions(false);
        invocation.AddObject(exception);
        // The out-parameters are string slots of the caller.
        invocation.AddOutReference(reinterpret_cast<ScriptingObjectPtr*>(&message));
        invocation.AddOutReference(reinterpret_cast<ScriptingObjectPtr*>(&stackTrace));
        ScriptingObjectPtr failure;
        invocation.InvokeChecked(&failure);
        if (failure.Get() != nullptr)
        {
            ErrorString(FormatString("Couldn't extract exception string from exception (another exception of "
                                     "class '%s' was thrown while processing the stack trace)",
                                     ScriptingClassName(ScriptingClassOfObject(failure.Get()))));
            texts.file = "";
            return texts;
        }
    }
    texts.message = ToLogText(message);
    texts.rawStackTrace = ToLogText(stackTrace);
    texts.stackTrace = PostprocessStackTrace(texts.rawStackTrace.c_str());
    return texts;
}

LogText PostprocessStackTrace(const char* text)
{
    LogText result;
    bool missing = false;
    CallPostprocess(text, result, missing);
    return result;
}

LogText PostprocessStacktraceCall(const char* text)
{
    LogText result;
    bool missing = false;
    if (CallPostprocess(text, result, missing) || missing)
        return result;
    return LogText(text != nullptr ? text : "");
}

void InstallScriptingLogStackTraceCallback()
{
    SetStackTraceProvider(&ScriptStackTraceProvider);
}

void RemoveScriptingLogStackTraceCallback()
{
    if (GetStackTraceProvider() == &ScriptStackTraceProvider)
        SetStackTraceProvider(nullptr);
}

void ResetScriptStackTraceState()
{
    RemoveScriptingLogStackTraceCallback();
    s_ProjectFolderSet = false;
}
