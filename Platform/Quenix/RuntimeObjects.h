#pragma once

#include "Platform/Quenix/Ref.h"

#include <cstdint>

namespace System
{
class Exception;
}

namespace Quenix
{
class Image;
class Object;
struct ClassInfo;

// The object operations the engine's bridge calls by class record.

// A new object of the class through its parameterless constructor (C++ objects need one to
// exist: the constructor gives the vtable and the field initialisers, and classes whose Parts
// give no constructor body run only those). Null for abstract classes, interfaces, value types
// and classes without a parameterless constructor. A constructor that raises is reported in
// `exception` (when given) and gives null.
Ref<Object> NewObject(const ClassInfo* objectClass, Ref<Object>* exception = nullptr);

// A box of the value class holding a copy of the value; null for a class that is not a value
// type or a null value.
Ref<Object> BoxValue(const ClassInfo* valueClass, const void* value);
// The address of the value inside a box; null for null or an object that is no box.
void* UnboxValue(Object* box);

// A new exception of the class found by namespace and name in the image, with the message
// (UTF-8; null keeps the class's default text). Null when the class is missing or is no
// exception.
Ref<System::Exception> NewException(const Image* image, const char* classNamespace, const char* name,
                                    const char* message);
// System.ArgumentNullException naming the parameter.
Ref<System::Exception> NewArgumentNullException(const char* parameterName);
} // namespace Quenix
