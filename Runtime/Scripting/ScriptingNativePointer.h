#pragma once

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"

class Object;

// The native pointer field of a script wrapper, read in place: null for null or for an object
// whose class is no wrapper class. For the hot receiver checks of internal calls; other code
// uses ManagedObjectNativePointer.
inline Object* ReadWrapperNativePointer(const Quenix::Object* object)
{
    const Quenix::ClassInfo* objectClass = Quenix::ClassOfObject(object);
    if (objectClass == nullptr || (objectClass->flags & Quenix::kClassBound) == 0)
        return nullptr;
    return static_cast<Object*>(static_cast<const Quenix::BoundObject*>(object)->m_NativeObject);
}
