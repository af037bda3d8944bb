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

// The descriptor of a class whose static record is `record`; other flags and the class hooks
// are set on the result. A size of -1 leaves it unknown.
inline ClassRegistrationDescriptor
DescribeClass(TypeRecord& record, const TypeRecord* base, ObjectFactoryFunction factory,
              const char* className, std::int32_t persistentTypeId, std::int32_t size = -1)
{
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.base = base;
    descriptor.fields.factory = factory;
    descriptor.fields.className = className;
    descriptor.fields.persistentTypeId = persistentTypeId;
    descriptor.fields.size = size;
    descriptor.record = &record;
    return descriptor;
}

// The same for a class T with its static record T::s_TypeRecord and its size.
template <class T>
ClassRegistrationDescriptor DescribeClass(const TypeRecord* base, ObjectFactoryFunction factory,
                                          const char* className, std::int32_t persistentTypeId)
{
    return DescribeClass(T::s_TypeRecord, base, factory, className, persistentTypeId,
                         static_cast<std::int32_t>(sizeof(T)));
}
