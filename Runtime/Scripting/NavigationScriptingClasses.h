#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The navigation module's script classes and methods in "VeltaEngine.dll" (namespace VeltaEngine.AI).
// Built on first request and rebuilt at each later activation of the scripting manager.
struct NavigationScriptingClasses
{
    const ScriptingMethod* navMeshInternalCallOnNavMeshPreUpdate = nullptr;
    const ScriptingClass* navMeshBuildSource = nullptr;
    const ScriptingClass* navMeshTriangulation = nullptr;
};

NavigationScriptingClasses& GetNavigationScriptingClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetNavigationScriptingClasses();
