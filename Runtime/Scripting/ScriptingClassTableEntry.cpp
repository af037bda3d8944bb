#include "Runtime/Scripting/ScriptingClassTableEntry.h"

#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
constexpr const char* kEngineAssembly = "VeltaEngine.dll";
}

const ScriptingClass* LookUpEngineClass(const char* classNamespace, const char* name, ScriptingEntryKind kind)
{
    return kind == ScriptingEntryKind::Required ? RequireScriptingClass(kEngineAssembly, classNamespace, name)
                                                : FindScriptingClass(kEngineAssembly, classNamespace, name);
}

const ScriptingMethod* LookUpEngineMethod(const char* classNamespace, const char* className, const char* method,
                                          ScriptingEntryKind kind)
{
    return kind == ScriptingEntryKind::Required
               ? RequireScriptingMethod(kEngineAssembly, classNamespace, className, method)
               : FindScriptingMethod(kEngineAssembly, classNamespace, className, method);
}
