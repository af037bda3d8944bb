#pragma once

#include <cstring>

// A class of the script runtime as the engine sees it: its name, its namespace and its parent.
// The scripting bridge fills these from the runtime's metadata.
struct ScriptingClass
{
    const char* name = "";
    const char* classNamespace = "";
    const ScriptingClass* parent = nullptr;
};

// The script-side object that stands for a type (what a script passes as a type argument).
struct ScriptingSystemType
{
    const ScriptingClass* scriptClass = nullptr;
};

inline const ScriptingClass* ScriptingTypeToClass(const ScriptingSystemType* type)
{
    return type != nullptr ? type->scriptClass : nullptr;
}

// True when the class is the parent or derives from it.
inline bool ScriptingClassIsSubclassOf(const ScriptingClass* scriptClass,
                                       const ScriptingClass* parent)
{
    if (parent == nullptr)
        return false;
    for (const ScriptingClass* c = scriptClass; c != nullptr; c = c->parent)
        if (c == parent)
            return true;
    return false;
}

inline const char* ScriptingClassName(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->name : "";
}

inline const char* ScriptingClassNamespace(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->classNamespace : "";
}

// The engine API's script classes that the engine compares against; the bridge sets them
// when the script runtime starts, and they are null without one.
struct CoreScriptingClasses
{
    const ScriptingClass* quenixBehaviour = nullptr;
};

inline CoreScriptingClasses& GetCoreScriptingClasses()
{
    static CoreScriptingClasses classes;
    return classes;
}
