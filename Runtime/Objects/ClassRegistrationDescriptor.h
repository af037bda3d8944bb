#pragma once

#include "Runtime/Objects/TypeRecord.h"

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
