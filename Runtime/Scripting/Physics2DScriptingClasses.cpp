#include "Runtime/Scripting/Physics2DScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
Physics2DScriptingClasses& Table()
{
    static Physics2DScriptingClasses table;
    return table;
}

bool& Built()
{
    static bool built = false;
    return built;
}

void Build()
{
    Physics2DScriptingClasses table;
    constexpr const char* kNamespace = "VeltaEngine";
    table.collision2D = LookUpEngineClass(kNamespace, "Collision2D", ScriptingEntryKind::Required);
    table.contactPoint2D = LookUpEngineClass(kNamespace, "ContactPoint2D", ScriptingEntryKind::Required);
    table.physics2DRaycast = LookUpEngineMethod(kNamespace, "Physics2D", "Raycast", ScriptingEntryKind::Required);
    table.physics2DGetRayIntersectionAll =
        LookUpEngineMethod(kNamespace, "Physics2D", "GetRayIntersectionAll", ScriptingEntryKind::Required);
    table.raycastHit2D = LookUpEngineClass(kNamespace, "RaycastHit2D", ScriptingEntryKind::Optional);
    table.collider2D = LookUpEngineClass(kNamespace, "Collider2D", ScriptingEntryKind::Optional);
    Table() = table;
}
} // namespace

Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    if (!Built() && ScriptingRuntimeIsRunning())
    {
        Built() = true;
        RegisterScriptingReloadCallbacks(&Build, nullptr);
        Build();
    }
    return Table();
}

void ResetPhysics2DScriptingClasses()
{
    Table() = Physics2DScriptingClasses();
    Built() = false;
}
