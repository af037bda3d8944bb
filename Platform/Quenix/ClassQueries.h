#pragma once

#include <cstdint>
#include <string>

namespace Quenix
{
class Object;
struct ClassInfo;
struct FieldInfo;
struct MethodInfo;

// True when the class is the parent, derives from it or implements it (an interface).
bool IsSubclassOf(const ClassInfo* objectClass, const ClassInfo* parent);
// True when the class derives from the parent strictly, through parents only.
bool DerivesFrom(const ClassInfo* objectClass, const ClassInfo* parent);
bool IsInstanceOf(const Object* object, const ClassInfo* targetClass);

// "Namespace.Name" ("Name" in the empty namespace); nested classes "Outer/Inner".
std::string ClassFullName(const ClassInfo* objectClass);

// Search flags of FindMethod.
enum MethodSearchFlags : std::uint32_t
{
    kSearchNoStatic = 1,      // rejects static methods
    kSearchNoInstance = 2,    // rejects instance methods
    kSearchNoParameters = 4,  // rejects methods with parameters
    kSearchOwnClassOnly = 8,  // does not continue in the parent classes
};

// The first method of the class (then of its parents, unless kSearchOwnClassOnly) with that
// name and parameter count (-1: any) that is not an open generic definition and passes the
// flags; null when none.
const MethodInfo* FindMethod(const ClassInfo* objectClass, const char* name, int parameterCount,
                             std::uint32_t flags = 0);
// The implementation of a method for an object's class: the first method of the same name and
// parameter count from the object's class upward.
const MethodInfo* FindOverride(const Object* object, const MethodInfo* method);
// The field of that name declared by the class or a parent; null when none.
const FieldInfo* FindField(const ClassInfo* objectClass, const char* name);
// The nested class of that name declared by the class; null when none.
const ClassInfo* FindNestedClass(const ClassInfo* objectClass, const char* name);

// Bytes of one array element of the class: 0 void; 1 bool and 8-bit integers; 2 char and
// 16-bit integers; 4 32-bit integers and float; 8 64-bit integers, double, native integers and
// every reference; a structure's value size; an enum's underlying size; -1 otherwise.
std::int32_t ClassElementSize(const ClassInfo* objectClass);
} // namespace Quenix
