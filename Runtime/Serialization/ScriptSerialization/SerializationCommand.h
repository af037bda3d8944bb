#pragma once

#include "Platform/Quenix/Ref.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <vector>

struct SerializationCommand;
struct SerializationCommandContext;

// Runs one command: the command carries its field record and payload, the context the instance
// and the transfer.
using SerializationCommandFunction = void (*)(const SerializationCommand& command, SerializationCommandContext& context);

// What a command knows of its field, copied from the class when the list is built.
struct ScriptFieldInfo
{
    const ScriptingField* field = nullptr;
    const char* name = nullptr;
    const char* className = nullptr; // of the field's class
    const ScriptingClass* fieldClass = nullptr;
    std::int32_t typeCode = 0;
    // From the start of the holder, counting the 16-byte object header at every level (fields
    // of value types included).
    std::int32_t offset = 0;
    std::uint32_t metaFlags = 0;
    const ScriptingClass* elementClass = nullptr; // the field class for non-array fields
    std::int32_t elementTypeCode = 0;
    const char* elementClassName = nullptr; // arrays of nested classes
    std::uint8_t isValueType = 0;
};

struct SerializationCommand
{
    SerializationCommandFunction execute = nullptr;
    ScriptFieldInfo info;
    // Array commands: the element class's array handler, or the nested-array executor.
    SerializationCommandFunction elementHandler = nullptr;
    std::int32_t nestedCount = 0; // the commands that follow and belong to this one
    const ScriptingMethod* callback = nullptr;
    std::uint8_t before = 0; // OnBeforeSerialize command
    std::uint8_t after = 0;  // OnAfterDeserialize command
};

struct SerializationCommandList
{
    std::vector<SerializationCommand> commands;
    std::uint8_t depthWarningReported = 0;
};

// Where the fields of one script object or embedded value live: a managed object at base, or a
// value embedded valueOffset bytes into the object or array at base.
struct ScriptInstanceRef
{
    std::uint8_t isObject = 1;
    ScriptingObject* base = nullptr;
    const ScriptingClass* scriptClass = nullptr;
    std::int32_t valueOffset = -1;
};

// The address of a field with header-counting offset f in the instance.
inline void* ScriptFieldAddress(const ScriptInstanceRef& instance, std::int32_t offset)
{
    char* base = reinterpret_cast<char*>(instance.base);
    return instance.isObject != 0 ? base + offset : base + instance.valueOffset + offset - 16;
}

struct SerializationCommandCursor
{
    const SerializationCommand* begin = nullptr;
    const SerializationCommand* current = nullptr;
    const SerializationCommand* end = nullptr;
    std::int32_t remaining = 0;
};

// The array of a T[] or List<T> field while it is transferred; length -1: no array.
struct ManagedArrayHolder
{
    Quenix::Ref<Quenix::Object> array;
    std::int32_t length = -1;
};

struct SerializationCommandContext
{
    ScriptInstanceRef instance;
    SerializationCommandCursor* cursor = nullptr;
    void* transfer = nullptr;
    ManagedArrayHolder* holder = nullptr; // element handlers of array commands only
};
