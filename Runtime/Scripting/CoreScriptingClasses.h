#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The engine's script classes and methods that native code looks up by name in
// "VeltaEngine.dll", built on first request and rebuilt at each activation of the scripting
// manager. Entries the engine API does not have yet stay null; a missing required entry is
// logged when the table is built.
struct CoreScriptingClasses
{
    const ScriptingClass* object = nullptr;
    const ScriptingClass* scriptableObject = nullptr;
    const ScriptingClass* quenixBehaviour = nullptr;
    const ScriptingClass* component = nullptr;
    const ScriptingClass* veltaException = nullptr;
    const ScriptingClass* vector2 = nullptr;
    const ScriptingClass* vector3 = nullptr;
    const ScriptingClass* vector4 = nullptr;
    const ScriptingClass* quaternion = nullptr;
    const ScriptingClass* matrix4x4 = nullptr;
    const ScriptingClass* color = nullptr;
    const ScriptingClass* color32 = nullptr;
    const ScriptingClass* rect = nullptr;
    const ScriptingMethod* stackTraceUtilityExtractStackTrace = nullptr;
    const ScriptingMethod* stackTraceUtilityPostprocessStacktrace = nullptr;
    const ScriptingMethod* stackTraceUtilityExtractStringFromExceptionInternal = nullptr;
    const ScriptingMethod* stackTraceUtilitySetProjectFolder = nullptr;
    const ScriptingMethod* unhandledExceptionHandlerRegisterUECatcher = nullptr;
    const ScriptingMethod* rectTransformSendReapplyDrivenProperties = nullptr;
};

// The table, built on first request (and its rebuild registered with the manager's reload
// callbacks).
CoreScriptingClasses& GetCoreScriptingClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetCoreScriptingClasses();
