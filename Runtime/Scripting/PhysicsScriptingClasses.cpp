#include "Runtime/Scripting/PhysicsScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableEntry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
PhysicsScriptingClasses& Table()
{
    static PhysicsScriptingClasses table;
    return table;
}

bool& Built()
{
    static bool built = false;
    return built;
}

void Build()
{
    PhysicsScriptingClasses table;
    constexpr const char* kNamespace = "VeltaEngine";
    table.raycastHit = LookUpEngineClass(kNamespace, "RaycastHit", ScriptingEntryKind::Optional);
    table.collision = LookUpEngineClass(kNamespace, "Collision", ScriptingEntryKind::Required);
    table.contactPoint = LookUpEngineClass(kNamespace, "ContactPoint", ScriptingEntryKind::Required);
    table.controllerColliderHit =
        LookUpEngineClass(kNamespace, "ControllerColliderHit", ScriptingEntryKind::Required);
    table.physicsRaycast =
        LookUpEngineMethod(kNamespace, "Physics", "Raycast", ScriptingEntryKind::Required);
    table.physicsRaycastAll =
        LookUpEngineMethod(kNamespace, "Physics", "RaycastAll", ScriptingEntryKind::Required);
    Table() = table;
}
} // namespace

PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    if (!Built() && ScriptingRuntimeIsRunning())
    {
        Built() = true;
        RegisterScriptingReloadCallbacks(&Build, nullptr);
        Build();
    }
    return Table();
}

void ResetPhysicsScriptingClasses()
{
    Table() = PhysicsScriptingClasses();
    Built() = false;
}
