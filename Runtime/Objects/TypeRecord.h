#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstdint>

class Object;

// How an object is being created, handed to the class factory and to ProduceObject.
enum ObjectCreationMode : std::int32_t
{
    kCreateObjectDefault = 0,           // registered in the instance-id map under its mutex
    kCreateObjectFromLoadingThread = 1, // registered later, when the main thread adopts it
    kCreateObjectDefaultNoLock = 2,     // registered without the mutex (the caller holds it)
};

using ObjectFactoryFunction = Object* (*)(MemLabelIdentifier label, ObjectCreationMode mode);

inline constexpr std::uint32_t kRuntimeTypeIndexUnassigned = 0x80000000u;
inline constexpr std::int32_t kUnregisteredPersistentTypeId = -1;

// The description of one engine class: one static instance per class, filled by the type
// registry when the class registers. Before that it reads as "[UNREGISTERED]" with class id -1.
struct TypeRecord
{
    const TypeRecord* base = nullptr;
    // Null for Object and the message parameter types; returns null for abstract classes.
    ObjectFactoryFunction factory = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = "";
    std::int32_t persistentTypeId = kUnregisteredPersistentTypeId;
    std::int32_t size = -1;
    std::uint32_t runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    // Classes whose runtime index lies in [runtimeTypeIndex, runtimeTypeIndex + count): the
    // class itself and everything derived from it.
    std::uint32_t descendantCount = 0;
    bool isAbstract = false;
    bool isSealed = false;
    bool isEditorOnly = false;

    // The type test: one subtraction and one compare. An unindexed class has no descendants
    // and so never matches.
    bool HasDescendantIndex(std::uint32_t runtimeIndex) const
    {
        return runtimeIndex - runtimeTypeIndex < descendantCount;
    }
    bool IsDerivedFrom(const TypeRecord& ancestor) const
    {
        return runtimeTypeIndex != kRuntimeTypeIndexUnassigned &&
               ancestor.HasDescendantIndex(runtimeTypeIndex);
    }
};

// The factory of an abstract class.
inline Object* ProduceNothing(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}
