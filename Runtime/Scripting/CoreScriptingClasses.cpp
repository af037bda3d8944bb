#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
CoreScriptingClasses& Table()
{
    static CoreScriptingClasses table;
    return table;
}

bool& Built()
{
    static bool built = false;
    return built;
}

void Build()
{
    CoreScriptingClasses table;
#define CORE_CLASS(field, classNamespace, name, kind) \
    table.field = LookUpEngineClass(classNamespace, name, ScriptingEntryKind::kind);
#define CORE_METHOD(field, classNamespace, className, method, kind) \
    table.field = LookUpEngineMethod(classNamespace, className, method, ScriptingEntryKind::kind);
#include "Runtime/Scripting/CoreScriptingClassEntries.def"
#undef CORE_CLASS
#undef CORE_METHOD
    Table() = table;
}
} // namespace

CoreScriptingClasses& GetCoreScriptingClasses()
{
    // Without a runtime there is nothing to find (and nothing to log).
    if (!Built() && ScriptingRuntimeIsRunning())
    {
        Built() = true;
        RegisterScriptingReloadCallbacks(&Build, nullptr);
        Build();
    }
    return Table();
}

void ResetCoreScriptingClasses()
{
    Table() = CoreScriptingClasses();
    Built() = false;
}
