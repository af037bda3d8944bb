#pragma once

#include "Platform/Quenix/Ref.h"

#include <cstdint>

namespace Quenix
{
class Object;
class Image;
struct ClassInfo;

using ClassGetter = const ClassInfo* (*)();

enum ClassFlags : std::uint32_t
{
    kClassInterface = 1u << 0,
    kClassAbstract = 1u << 1,
    kClassValueType = 1u << 2, // structures, primitives and enums
    kClassEnum = 1u << 3,
    kClassSealed = 1u << 4,
    kClassPrimitive = 1u << 5,
    kClassArray = 1u << 6,
    kClassGenericDefinition = 1u << 7,
    kClassGenericInstance = 1u << 8,
    kClassAttributeNotInherited = 1u << 9, // an attribute class whose usage says Inherited = false
    kClassPublic = 1u << 10,
    kClassBound = 1u << 11, // instances are engine wrappers (BoundObject): native pointer at 16
    kClassSerializable = 1u << 12, // carries the metadata's serializable flag: its fields may be nested in scripts'
};

enum FieldFlags : std::uint32_t
{
    // The field-attribute bits as the metadata of the original language defines them.
    kFieldPrivate = 0x0001,
    kFieldFamily = 0x0004,
    kFieldPublic = 0x0006,
    kFieldStatic = 0x0010,
    kFieldInitOnly = 0x0020,
    kFieldNotSerialized = 0x0080,
    // Our own bits, above the 16 of the metadata.
    kSerializeField = 1u << 16, // carries the SerializeField attribute
    kFieldReference = 1u << 17, // holds one counted reference that the collector follows
};

enum MethodFlags : std::uint32_t
{
    kMethodStatic = 1u << 0,
    kMethodVirtual = 1u << 1,
    kMethodPublic = 1u << 2,
    kMethodGenericDefinition = 1u << 3,
    kMethodGenericInstance = 1u << 4,
    kMethodConstructor = 1u << 5,
};

// One custom attribute on a class, field or method: its class and the constructor arguments the
// Parts use (one text, one number, up to two types).
struct AttributeInfo
{
    ClassGetter attributeClass = nullptr;
    const char* text = nullptr;
    std::int64_t number = 0;
    ClassGetter types[3] = {nullptr, nullptr, nullptr};
};

struct EnumValueInfo
{
    const char* name = "";
    std::int64_t value = 0;
};

struct FieldInfo
{
    static constexpr int kMaxAttributes = 3;

    const char* name = "";
    ClassGetter type = nullptr;
    std::uint32_t offset = 0; // from the object's start, counting the 16-byte header
    std::uint32_t flags = 0;
    void* staticAddress = nullptr; // static fields only
    AttributeInfo attributes[kMaxAttributes];
    std::uint32_t attributeCount = 0;
    mutable const ClassInfo* declaringClass = nullptr;

    const ClassInfo* Type() const { return type != nullptr ? type() : nullptr; }
    bool IsStatic() const { return (flags & kFieldStatic) != 0; }
};

// Calls the method with the target (null for a static method) and one pointer per argument:
// the address of a value, the object itself for a reference, the address of a Ref<Object> for
// an out-reference. Returns the result boxed (a value), as is (a reference) or null (void).
// Script exceptions pass through as C++ exceptions.
using MethodInvoker = Ref<Object> (*)(Object* target, void* const* arguments);

struct MethodInfo
{
    const char* name = "";
    ClassGetter returnType = nullptr; // null: void
    const ClassGetter* parameterTypes = nullptr;
    std::uint32_t parameterCount = 0;
    std::uint32_t flags = 0;
    MethodInvoker invoker = nullptr;
    const void* identity = nullptr; // the thunk's address: equal entries are the same method
    mutable const ClassInfo* declaringClass = nullptr;

    bool IsStatic() const { return (flags & kMethodStatic) != 0; }
    bool IsInstance() const { return !IsStatic(); }
    const ClassInfo* ParameterType(std::uint32_t index) const
    {
        return index < parameterCount && parameterTypes[index] != nullptr ? parameterTypes[index]() : nullptr;
    }
    const ClassInfo* ReturnType() const { return returnType != nullptr ? returnType() : nullptr; }
};

class ReferenceVisitor
{
public:
    // Called with the address of each counted reference slot (an Object* that may be null).
    virtual void Visit(Object** slot) = 0;

protected:
    ~ReferenceVisitor() = default;
};

// The record of one class: names, parent, members, layout and the runtime's hooks. Script
// classes get theirs from DescribeClass (Describe.h); the class library's are built the same
// way. A record never moves once built.
struct ClassInfo
{
    const char* classNamespace = "";
    const char* name = "";
    const ClassInfo* parent = nullptr;
    const ClassGetter* interfaces = nullptr;
    std::uint32_t interfaceCount = 0;
    const FieldInfo* fields = nullptr;
    std::uint32_t fieldCount = 0;
    const MethodInfo* methods = nullptr;
    std::uint32_t methodCount = 0;
    const ClassGetter* nestedClasses = nullptr;
    std::uint32_t nestedCount = 0;
    const AttributeInfo* attributes = nullptr;
    std::uint32_t attributeCount = 0;
    std::uint32_t flags = 0;
    // Bytes of an instance including the 16-byte header; for value types the header plus the
    // value, as the original runtime counts it.
    std::uint32_t instanceSize = 16;
    // Value types: bytes of the value; arrays: bytes of one element.
    std::uint32_t valueSize = 0;
    const ClassInfo* elementClass = nullptr; // arrays: the element; enums: the underlying type
    ClassGetter genericDefinition = nullptr;
    const ClassGetter* genericArguments = nullptr;
    std::uint32_t genericArgumentCount = 0;
    const EnumValueInfo* enumValues = nullptr; // in declaration order
    std::uint32_t enumValueCount = 0;

    // A new default-constructed instance (the constructor the Parts give, or none); null for
    // abstract classes, interfaces and classes without a parameterless constructor.
    Ref<Object> (*create)() = nullptr;
    // Throws the object as the C++ exception of its own class.
    void (*thrower)(Object* exception) = nullptr;
    // Reports references the described fields do not show (array elements, list storage).
    void (*traceExtra)(Object* object, ReferenceVisitor& visitor) = nullptr;
    // Value types that hold counted references (a hit record naming its collider): copies the
    // value into zeroed storage, and gives a value's references back. Null for plain data,
    // which is copied as bytes and dropped without a word.
    void (*copyValue)(void* destination, const void* source) = nullptr;
    void (*destroyValue)(void* value) = nullptr;

    mutable const Image* image = nullptr;
    mutable const ClassInfo* declaringClass = nullptr;
    mutable Object* typeObject = nullptr; // the System.Type object, made on first request
    mutable bool membersAdopted = false;

    bool IsInterface() const { return (flags & kClassInterface) != 0; }
    bool IsAbstract() const { return (flags & kClassAbstract) != 0; }
    bool IsValueType() const { return (flags & kClassValueType) != 0; }
    bool IsEnum() const { return (flags & kClassEnum) != 0; }
    bool IsArray() const { return (flags & kClassArray) != 0; }
    const ClassInfo* ElementClass() const { return elementClass; }
};

namespace detail
{
// One address per function: the identity that a method record and a delegate bound to the same
// function share.
template <auto Function>
struct MethodKey
{
    static constexpr char key = 0;
};
} // namespace detail

// The class record of a C++ type: T::StaticClass() for script classes and structures, the
// class library's records for the primitive types (declared in Primitives.h).
template <class T>
struct ClassOfType
{
    static const ClassInfo& Get() { return T::StaticClass(); }
};

template <class T>
const ClassInfo& ClassOf()
{
    return ClassOfType<T>::Get();
}

template <class T>
const ClassInfo* ClassGetterOf()
{
    return &ClassOf<T>();
}
} // namespace Quenix
