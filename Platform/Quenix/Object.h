#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/ObjectPrefix.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System
{
class Type;
}

namespace Quenix
{
struct ClassInfo;

// System.Object: the first base of every script class. Its 16 bytes are the managed header:
// the vptr at offset 0 and the class record at offset 8, so the first field of a derived class
// sits at offset 16. Objects are made only by New<T> (Heap.h) and freed when their last Ref
// goes (or by a full collection, for cycles).
class Object
{
public:
    static constexpr bool kQuenixBound = false;
    static const ClassInfo& StaticClass();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const ClassInfo* GetClass() const { return m_Class; }
    // The System.Type object of the object's class (Reflection.cpp).
    Ref<System::Type> GetType() const;
    virtual String ToString();
    virtual bool Equals(Object* other) { return this == other; }
    virtual std::int32_t GetHashCode();

protected:
    Object();
    // For the runtime's own statically allocated objects (string literals).
    explicit Object(const ClassInfo* objectClass) : m_Class(objectClass) {}

private:
    friend struct ObjectAccess;
    const ClassInfo* m_Class;
};

// An engine wrapper: the script-side object that stands for an engine object. Its first field
// (offset 16) is the engine object's address, null when unbound or destroyed.
// The class records skip it: a wrapper class's parent is the next described class up (or
// System.Object), and the records carry kClassBound instead.
class BoundObject : public Object
{
public:
    using Base = Object;
    static constexpr bool kQuenixBound = true;
    void* m_NativeObject = nullptr;
};

// The class record of an object, null for null.
inline const ClassInfo* ClassOfObject(const Object* object)
{
    return object != nullptr ? object->GetClass() : nullptr;
}
} // namespace Quenix
