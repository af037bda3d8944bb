#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <atomic>
#include <cstdint>

// A record shared between threads by reference count. It is created with one reference, held
// by its creator; holders that keep it take more with Retain. The last Release runs the virtual
// destructor and frees the storage with the memory label: the one the record was made with, or
// the one the releasing caller names. The record must have been allocated with that label
// (plain new allocates with NewDelete).
class ThreadSharedObject
{
public:
    // Labelled kMemNewDelete.
    explicit ThreadSharedObject();
    explicit ThreadSharedObject(MemLabelIdentifier label) : m_MemLabel(label) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the record and frees it with its own label.
    void Release() { Release(m_MemLabel); }
    // The same, freeing with the label given (for records whose storage came from another label
    // than the one they carry).
    void Release(MemLabelIdentifier label);

    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }

protected:
    virtual ~ThreadSharedObject() = default;

    // True when this was the last reference; for subclasses that destroy themselves otherwise.
    bool DropReference() { return m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

private:
    std::atomic<std::int32_t> m_RefCount{1};
    MemLabelIdentifier m_MemLabel;
};
