#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"

// The shared record behind the weak pointers of one target. The target makes it with one
// reference, which it keeps; every weak pointer holds one more. When the target dies it clears
// the record's target and drops its reference, so the weak pointers left read null; the last
// reference frees the record with its label.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemLabelIdentifier label) : ThreadSharedObject(label) {}

    // The target, or null once it has died. Each target type's record gives its typed target.
    virtual void* GetUntypedTarget() const = 0;

protected:
    ~WeakPtrSharedData() override {}
};
