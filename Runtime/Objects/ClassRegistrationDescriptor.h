#pragma once

#include "Runtime/Objects/TypeRecord.h"

#include <cstdint>

using ClassHookFunction = void (*)();

// What a class hands to TypeRegistry::Register: the record's fields, the class's static record
// into which they are copied, and its optional class hooks.
struct ClassRegistrationDescriptor
{
    TypeRecord fields;
    TypeRecord* record = nullptr;
    ClassHookFunction initializeClass = nullptr;
    ClassHookFunction postInitializeClass = nullptr;
    ClassHookFunction cleanupClass = nullptr;
};

// The descriptor of a concrete class T whose static record is T::s_TypeRecord; other flags and
// the class hooks are set on the result.
template <class T>
ClassRegistrationDescriptor DescribeClass(const TypeRecord* base, ObjectFactoryFunction factory,
                                          const char* className, std::int32_t persistentTypeId)
{
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.base = base;
    descriptor.fields.factory = factory;
    descriptor.fields.className = className;
    descriptor.fields.persistentTypeId = persistentTypeId;
    descriptor.fields.size = sizeof(T);
    descriptor.record = &T::s_TypeRecord;
    return descriptor;
}
