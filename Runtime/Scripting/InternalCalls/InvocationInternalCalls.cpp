#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstdlib>

namespace
{
// What the crash report collects of an unhandled script exception.
struct UnhandledScriptException
{
    bool occurred = false;
    basic_string type;
    basic_string message;
    basic_string stackTrace;
};

UnhandledScriptException& Recorded()
{
    static UnhandledScriptException recorded;
    return recorded;
}

// On the main thread: records the three texts and ends the process with a trap; on any other
// thread nothing happens.
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(ScriptingObject* type, ScriptingObject* message,
                                                               ScriptingObject* stackTrace)
{
    if (!ScriptingIsMainThread())
        return;
    UnhandledScriptException& recorded = Recorded();
    recorded.occurred = true;
    recorded.type = ScriptingStringTobasic_string(type);
    recorded.message = ScriptingStringTobasic_string(message);
    recorded.stackTrace = ScriptingStringTobasic_string(stackTrace);
    __builtin_trap();
}
} // namespace

void RegisterInvocationInternalCalls()
{
    ScriptingAddInternalCall("VeltaEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                             reinterpret_cast<const void*>(&UnhandledExceptionHandler_NativeUnhandledExceptionHandler));
}
