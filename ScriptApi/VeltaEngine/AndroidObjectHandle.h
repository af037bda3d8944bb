#pragma once

#include "Platform/Quenix/Enumerable.h"
#include "Platform/Quenix/Object.h"

namespace VeltaEngine
{
// The Java interop of the other mobile platform. Here no Java runtime exists: references are
// released through a call that does nothing, so these classes keep only their bookkeeping.

class AndroidJNI : public Quenix::Object
{
    QUENIX_CLASS(AndroidJNI, Quenix::Object);

public:
    static void* DeleteGlobalRef(void* globalRef);
};

class AndroidRefUtility : public Quenix::Object
{
    QUENIX_CLASS(AndroidRefUtility, Quenix::Object);

public:
    // A zero reference is skipped.
    static void Release(void* globalRef);
};

class AndroidJNIHelper : public Quenix::Object
{
    QUENIX_CLASS(AndroidJNIHelper, Quenix::Object);

public:
    static inline bool debug = false;
};

// One object and its class on the Java side, released once.
class AndroidObjectHandle : public Quenix::Object, public System::IDisposable
{
    QUENIX_CLASS(AndroidObjectHandle, Quenix::Object);

public:
    AndroidObjectHandle() = default;
    AndroidObjectHandle(void* object, void* objectClass) : objectRef(object), classRef(objectClass) {}
    ~AndroidObjectHandle() override;

    void Dispose() override;

    bool disposed = false;
    void* objectRef = nullptr;
    void* classRef = nullptr;

protected:
    virtual void Dispose(bool disposing);
};
} // namespace VeltaEngine
