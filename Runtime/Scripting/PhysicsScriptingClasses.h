#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The 3D physics module's script classes and methods in "VeltaEngine.dll" (namespace
// VeltaEngine). Built on first request and rebuilt at each later activation of the scripting
// manager.
struct PhysicsScriptingClasses
{
    const ScriptingClass* raycastHit = nullptr;
    const ScriptingClass* collision = nullptr;
    const ScriptingClass* contactPoint = nullptr;
    const ScriptingClass* controllerColliderHit = nullptr;
    const ScriptingMethod* physicsRaycast = nullptr;
    const ScriptingMethod* physicsRaycastAll = nullptr;
};

PhysicsScriptingClasses& GetPhysicsScriptingClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetPhysicsScriptingClasses();
