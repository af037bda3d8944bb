#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <vector>

namespace System
{
class Type;
}

namespace Quenix
{
class Object;
struct AttributeInfo;
struct ClassInfo;
struct FieldInfo;
struct MethodInfo;

// The System.Type object of a class, made once and kept for the life of the process; null for
// null. TypeOf<T>() is typeof(T).
Ref<System::Type> TypeOf(const ClassInfo* objectClass);
template <class T>
Ref<System::Type> TypeOf()
{
    return TypeOf(&ClassOf<T>());
}
// The class a System.Type object stands for; null for null or another object.
const ClassInfo* ClassFromType(const Object* typeObject);

// System.Reflection.BindingFlags.
enum BindingFlags : std::uint32_t
{
    kBindingDefault = 0,
    kBindingIgnoreCase = 0x1,
    kBindingDeclaredOnly = 0x2,
    kBindingInstance = 0x4,
    kBindingStatic = 0x8,
    kBindingPublic = 0x10,
    kBindingNonPublic = 0x20,
    kBindingFlattenHierarchy = 0x40,
    kBindingInvokeMethod = 0x100,
    kBindingCreateInstance = 0x200,
    kBindingGetField = 0x400,
    kBindingSetField = 0x800,
    kBindingGetProperty = 0x1000,
    kBindingSetProperty = 0x2000,
};

// Type.InvokeMember: calls the method (or property accessor, or reads and writes the field) of
// that name whose parameters accept the boxed arguments (null: none). A missing member raises
// MissingMethodException / MissingFieldException; an exception of the called method comes out
// wrapped in TargetInvocationException, with the original as its inner exception.
Ref<Object> InvokeMember(const ClassInfo* type, const String& name, std::uint32_t bindingFlags, Object* target,
                         const Array<Ref<Object>>& arguments);

// The attributes of the class whose class is the attribute class or derives from it (null:
// all), then, with `inherit`, those of its parents whose attribute class is inherited.
std::vector<const AttributeInfo*> GetCustomAttributes(const ClassInfo* objectClass, const ClassInfo* attributeClass,
                                                      bool inherit);
bool ClassHasAttribute(const ClassInfo* objectClass, const ClassInfo* attributeClass);
bool FieldHasAttribute(const FieldInfo* field, const ClassInfo* attributeClass);
const AttributeInfo* FindFieldAttribute(const FieldInfo* field, const ClassInfo* attributeClass);
} // namespace Quenix
