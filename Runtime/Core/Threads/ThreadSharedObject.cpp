#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

ThreadSharedObject::ThreadSharedObject() : m_MemLabel(kMemNewDelete) {}

void ThreadSharedObject::Release(MemLabelIdentifier label)
{
    if (!DropReference())
        return;
    // The storage begins at the most derived object, which need not be where this base sits.
    void* storage = dynamic_cast<void*>(this);
    this->~ThreadSharedObject();
    LabelFree(storage, label);
}
