#pragma once

#include "Runtime/Core/Log/LogText.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Readable texts of script exceptions and script stack traces for the log, produced by the
// script side's StackTraceUtility (found through the core scripting classes). None of these
// logs an exception of the script members it calls, so a failing member cannot make the
// logging recurse.

struct ScriptExceptionTexts
{
    LogText message;
    LogText stackTrace;    // cleaned by the script side
    LogText rawStackTrace;
    int errorNumber = 0;
    const char* file = "currently not available on quenix";
    int line = -1;
};

ScriptExceptionTexts ExtractStringFromException(ScriptingObject* exception);
// The trace cleaned by StackTraceUtility.PostprocessStacktrace(text, true); empty when the
// member is missing or throws ("Failed to postprocess stacktrace" is printed then). The first
// call sets the project folder first.
LogText PostprocessStackTrace(const char* text);
// The log path's form: the cleaned text, or the raw text when the script side failed.
LogText PostprocessStacktraceCall(const char* text);

// The log system's script stack-trace provider, installed by the scripting manager's
// activation and removed by its destructor and at runtime shutdown.
void InstallScriptingLogStackTraceCallback();
void RemoveScriptingLogStackTraceCallback();
// At runtime shutdown: the next runtime's first post-processing sets the project folder again
// (the script side's static field went with the old runtime).
void ResetScriptStackTraceState();
