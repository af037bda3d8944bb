#include "Runtime/Scripting/NavigationScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
NavigationScriptingClasses& Table()
{
    static NavigationScriptingClasses table;
    return table;
}

bool& Built()
{
    static bool built = false;
    return built;
}

void Build()
{
    NavigationScriptingClasses table;
    constexpr const char* kNamespace = "VeltaEngine.AI";
    table.navMeshInternalCallOnNavMeshPreUpdate =
        LookUpEngineMethod(kNamespace, "NavMesh", "Internal_CallOnNavMeshPreUpdate", ScriptingEntryKind::Required);
    table.navMeshBuildSource = LookUpEngineClass(kNamespace, "NavMeshBuildSource", ScriptingEntryKind::Optional);
    table.navMeshTriangulation = LookUpEngineClass(kNamespace, "NavMeshTriangulation", ScriptingEntryKind::Optional);
    Table() = table;
}
} // namespace

NavigationScriptingClasses& GetNavigationScriptingClasses()
{
    if (!Built() && ScriptingRuntimeIsRunning())
    {
        Built() = true;
        RegisterScriptingReloadCallbacks(&Build, nullptr);
        Build();
    }
    return Table();
}

void ResetNavigationScriptingClasses()
{
    Table() = NavigationScriptingClasses();
    Built() = false;
}
