#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

class Object;
namespace Quenix
{
struct ClassInfo;
}

// What the object model and storage ask of script components (the script behaviour class lives
// above them and fills these in when it registers). Every hook may be null: then no object is a
// script component.
struct ScriptComponentHooks
{
    // The object is a script behaviour (of that class or derived).
    bool (*isScriptComponent)(const Object& object) = nullptr;
    // Its destroy callbacks have begun.
    bool (*destroyStarted)(const Object& object) = nullptr;
    // Binds a fresh copy to its source's script before any data is copied into it.
    void (*bindCloneToSource)(Object& copy, const Object& source) = nullptr;
    // The script's execution order of a loaded script component; false for other objects.
    bool (*executionOrder)(std::int32_t instanceId, std::int32_t& order) = nullptr;
    // The full class name of the behaviour's script, empty when its script object is not found.
    basic_string (*scriptFullClassName)(const Object& behaviour) = nullptr;
    // A behaviour produced for loading gets its script id and, when the script object is given
    // and is a script asset, an instance of the script's class.
    void (*setScriptForLoad)(Object& behaviour, std::int32_t scriptInstanceId, Object* script) = nullptr;
    // A behaviour added for a script class (AddComponent with a script type) gets an instance of
    // that class before it wakes.
    void (*setScriptClassForAdd)(Object& behaviour, const Quenix::ClassInfo* scriptClass) = nullptr;
};

ScriptComponentHooks& GetScriptComponentHooks();

inline bool IsScriptComponent(const Object& object)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    return hooks.isScriptComponent != nullptr && hooks.isScriptComponent(object);
}
