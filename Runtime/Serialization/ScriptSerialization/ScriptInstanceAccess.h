#pragma once

#include "Runtime/Serialization/ScriptSerialization/SerializationCommand.h"

#include <cstdint>

// How commands reach the fields, nested objects and arrays of a script instance.

// The counted reference stored at a reference field's address.
inline Quenix::Ref<Quenix::Object>& ScriptReferenceSlot(void* address)
{
    return *static_cast<Quenix::Ref<Quenix::Object>*>(address);
}

// A new instance of the class through its parameterless constructor; an exception it raises is
// logged and gives null.
Quenix::Ref<Quenix::Object> NewScriptObjectLogged(const ScriptingClass* scriptClass);

// The object held by a reference field; a null field gets a new instance of the field's class,
// stored into the field when `store` is set (otherwise kept alive by `keepAlive`).
ScriptInstanceRef GetFieldObjectInstance(const ScriptFieldInfo& field, const ScriptInstanceRef& instance, bool store,
                                         Quenix::Ref<Quenix::Object>& keepAlive);
// The object or embedded value that a nested command's sub-commands operate on.
ScriptInstanceRef NestedScriptInstance(const ScriptFieldInfo& field, const ScriptInstanceRef& instance,
                                       Quenix::Ref<Quenix::Object>& keepAlive);
// A new array of exactly `count` elements of the class, in a holder.
ManagedArrayHolder NewManagedArrayHolder(const ScriptingClass* elementClass, std::int32_t count);
// The reference of element `index`: an embedded value, or the element object (a null element
// of a class type is replaced by a new instance stored into the array).
ScriptInstanceRef ScriptArrayElementInstance(ManagedArrayHolder& holder, const ScriptingClass* elementClass,
                                             std::int32_t index);

// Locates the array of a T[] or List<T> field.
class ScriptArrayFieldAccessor
{
public:
    void Init(const ScriptInstanceRef& instance, const ScriptFieldInfo& field);
    // The array and its length (a list's count); length -1 when there is no array.
    ManagedArrayHolder GetArray() const;
    // Stores the holder's array into the field (and, for a list, the count and the list).
    void StoreArray(const ManagedArrayHolder& holder);
    const ScriptingClass* ElementClass() const { return m_ElementClass; }

private:
    ScriptInstanceRef m_ArrayOwner;
    std::int32_t m_ArrayFieldOffset = 0;
    const ScriptingClass* m_ElementClass = nullptr;
    bool m_IsList = false;
    ScriptInstanceRef m_ListOwner;
    std::int32_t m_ListFieldOffset = 0;
    Quenix::Ref<Quenix::Object> m_List;
};

// What an array command does with the field's array around its element handler.
enum class ScriptArrayUse
{
    kDescribe, // the handler only looks at the array
    kWrite,    // a field without an array is handed an empty one
    kRead,     // an array the handler made or kept is stored back into the field
};
// Runs the array command's element handler with the holder of the field's array.
void RunScriptArrayCommand(const SerializationCommand& command, SerializationCommandContext& context,
                           ScriptArrayUse use);

// The commands that belong to a nested command, taken off the running cursor so that the
// outer run does not run them again.
void TakeNestedCommands(const SerializationCommand& command, SerializationCommandContext& context,
                        const SerializationCommand*& begin, const SerializationCommand*& end);
