#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// Methods of script classes as the engine sees them. Lookups give null and never raise.

// Search flags of ScriptingFindMethod: 1 rejects static methods, 2 instance methods, 4
// methods with parameters; 8 searches the class's own methods only.
enum ScriptingMethodSearchFlags : std::uint32_t
{
    kScriptingSearchNoStatic = 1,
    kScriptingSearchNoInstance = 2,
    kScriptingSearchNoParameters = 4,
    kScriptingSearchOwnClassOnly = 8,
};

// The first method of the class (then of its parents unless flag 8) with that name and
// parameter count (-1: any) that is not an open generic definition and passes the flags.
const ScriptingMethod* ScriptingFindMethod(const ScriptingClass* scriptClass, const char* name,
                                           int parameterCount, std::uint32_t flags);
inline const ScriptingMethod* ScriptingFindMethodByName(const ScriptingClass* scriptClass,
                                                        const char* name, int parameterCount = -1)
{
    return ScriptingFindMethod(scriptClass, name, parameterCount, 0);
}
// Any parameter count, searching the parents.
inline const ScriptingMethod* FindMethodInHierarchy(const ScriptingClass* scriptClass,
                                                    const char* name, std::uint32_t flags)
{
    return ScriptingFindMethod(scriptClass, name, -1, flags & ~kScriptingSearchOwnClassOnly);
}
// The own methods of each class from the class upward, stopping before `stop`.
const ScriptingMethod* FindOwnMethodBelow(const char* name, const ScriptingClass* scriptClass,
                                          const ScriptingClass* stop);

std::uint32_t ScriptingClassMethodCount(const ScriptingClass* scriptClass);
const ScriptingMethod* ScriptingClassMethodAt(const ScriptingClass* scriptClass, std::uint32_t index);
const char* ScriptingMethodName(const ScriptingMethod* method); // "" for null
int ScriptingMethodParamCount(const ScriptingMethod* method);   // -1 for null
bool ScriptingMethodIsInstance(const ScriptingMethod* method);
bool ScriptingMethodIsGenericDefinition(const ScriptingMethod* method);
bool ScriptingMethodIsGenericInstance(const ScriptingMethod* method);
const ScriptingClass* ScriptingMethodDeclaringClass(const ScriptingMethod* method);
const ScriptingClass* ScriptingMethodParameterType(const ScriptingMethod* method, std::uint32_t index);
const ScriptingClass* ScriptingMethodReturnType(const ScriptingMethod* method);
// The implementation of the method for the object's class.
const ScriptingMethod* ScriptingMethodOverrideFor(const ScriptingObject* object,
                                                  const ScriptingMethod* method);

// Calls the method with the target (null for a static method) and one pointer per argument:
// the address of a value, the object itself for a reference, the address of a
// ScriptingObjectPtr for an out-reference. A script exception never leaves this call: it is
// stored in `exception` and the result is null. An unattached thread is refused with a log
// line and gets null.
ScriptingObjectPtr ScriptingInvokeMethod(const ScriptingMethod* method, ScriptingObject* target,
                                         void* const* arguments, ScriptingObjectPtr* exception);
// The same with boxed arguments, converted to the parameters' types.
ScriptingObjectPtr ScriptingInvokeMethodBoxed(const ScriptingMethod* method, ScriptingObject* target,
                                              ScriptingObject* const* arguments,
                                              std::uint32_t argumentCount,
                                              ScriptingObjectPtr* exception);
