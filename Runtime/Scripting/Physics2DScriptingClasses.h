#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The 2D physics module's script classes and methods in "VeltaEngine.dll" (namespace VeltaEngine).
// Built on first request and rebuilt at each later activation of the scripting manager.
struct Physics2DScriptingClasses
{
    const ScriptingClass* collision2D = nullptr;
    const ScriptingClass* contactPoint2D = nullptr;
    const ScriptingMethod* physics2DRaycast = nullptr;
    const ScriptingMethod* physics2DGetRayIntersectionAll = nullptr;
    const ScriptingClass* raycastHit2D = nullptr;
    // The element class of collider arrays.
    const ScriptingClass* collider2D = nullptr;
};

Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetPhysics2DScriptingClasses();
