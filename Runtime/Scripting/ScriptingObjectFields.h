#pragma once

#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstring>

// The first field of a script object, 16 bytes in (after the runtime's header): the native
// record of classes that own one (coroutines, async operations), or a value such as the
// seconds of WaitForSeconds.
constexpr std::size_t kScriptingFirstFieldOffset = 16;

template <class T>
T ScriptingObjectFirstField(const ScriptingObject* object)
{
    T value{};
    if (object != nullptr)
        std::memcpy(&value, reinterpret_cast<const char*>(object) + kScriptingFirstFieldOffset, sizeof(T));
    return value;
}

template <class T>
void SetScriptingObjectFirstField(ScriptingObject* object, T value)
{
    if (object != nullptr)
        std::memcpy(reinterpret_cast<char*>(object) + kScriptingFirstFieldOffset, &value, sizeof(T));
}

// The address of the object's instance field of that name, its class's or an ancestor's; null
// for a null object or a name no class of it has.
void* ScriptingObjectFieldAddress(ScriptingObject* object, const char* name);

// Writes a field of a script object the engine made; a field the class lacks is skipped.
template <class T>
void StoreScriptingObjectField(ScriptingObject* object, const char* name, const T& value)
{
    if (void* address = ScriptingObjectFieldAddress(object, name))
        std::memcpy(address, &value, sizeof value);
}

inline void StoreScriptingObjectField(ScriptingObject* object, const char* name, ScriptingObject* reference)
{
    if (void* address = ScriptingObjectFieldAddress(object, name))
        *static_cast<ScriptingObjectPtr*>(address) = ScriptingObjectPtr(reference);
}
