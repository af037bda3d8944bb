#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

#include <cstddef>
#include <new>

// When a StaticObjectHolder creates its object.
enum StaticObjectHolderMode
{
    kStaticObjectCreateAtStaticInit = 0,  // in the holder's constructor
    kStaticObjectCreateAtRuntimeInit = 1, // by the holder's init function
    kStaticObjectCreateOnDemand = 2,      // only through EnsureCreated
};

// The untyped part of a holder: its record and the memory of the object.
class StaticObjectHolderBase
{
public:
    static constexpr size_t kMaxNameLength = 31;

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

protected:
    StaticObjectHolderBase(MemLabelIdentifier label, size_t alignment, const char* areaName,
                           const char* objectName);

    void* AllocateObjectMemory(size_t size, size_t alignment) const;
    void FreeObjectMemory(void* memory) const;

    void* m_Object = nullptr;
    MemLabelIdentifier m_Label;
    size_t m_Alignment;
    char m_AreaName[kMaxNameLength + 1];
    char m_ObjectName[kMaxNameLength + 1];
};

// A static record that owns one process-wide object of type T: it creates the object (at
// static initialisation, at runtime initialisation or on demand) with its label and
// alignment, and its cleanup function, registered with the init/cleanup table, destroys it.
template <class T>
class StaticObjectHolder : public StaticObjectHolderBase
{
public:
    StaticObjectHolder(MemLabelIdentifier label, size_t alignment, const char* areaName,
                       const char* objectName, int mode, int order = 0)
        : StaticObjectHolderBase(label, alignment, areaName, objectName)
    {
        if (mode == kStaticObjectCreateAtStaticInit)
            EnsureCreated();
        RegisterInitCleanupPair(mode == kStaticObjectCreateAtRuntimeInit ? &CreateIfMissing
                                                                         : nullptr,
                                &DestroyObject, order, this);
    }

    StaticObjectHolder(const StaticObjectHolder&) = delete;
    StaticObjectHolder& operator=(const StaticObjectHolder&) = delete;

    // The object, or null when it does not exist (yet, or any more).
    T* Get() const { return static_cast<T*>(m_Object); }

    // The object, created when missing; null only when its memory could not be allocated.
    T* EnsureCreated()
    {
        if (m_Object == nullptr)
        {
            const size_t alignment = m_Alignment > alignof(T) ? m_Alignment : alignof(T);
            if (void* memory = AllocateObjectMemory(sizeof(T), alignment))
                m_Object = new (memory) T();
        }
        return Get();
    }

    // Runs the object's destructor, frees it with the holder's label and clears the pointer.
    void Destroy()
    {
        T* object = Get();
        if (object == nullptr)
            return;
        m_Object = nullptr;
        object->~T();
        FreeObjectMemory(object);
    }

private:
    static void CreateIfMissing(void* holder)
    {
        static_cast<StaticObjectHolder*>(holder)->EnsureCreated();
    }
    static void DestroyObject(void* holder) { static_cast<StaticObjectHolder*>(holder)->Destroy(); }
};
