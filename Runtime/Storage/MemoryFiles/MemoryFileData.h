#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>
#include <new>

// The byte store behind a memory file, made with one reference and freed with its label by the
// last Release. Shared between open files and memory-file-system entries; every kind locks itself,
// so a reader and a writer on different threads may use one store at once. Stores report no errors:
// reads and writes return the byte counts they achieved.
class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemLabelIdentifier label) : ThreadSharedObject(label) {}

    // Takes the store's lock and yields the whole content as one block (null when empty); the
    // lock stays held until UnlockContiguous.
    virtual bool LockContiguous(void** content) = 0;
    virtual void UnlockContiguous(void* content) = 0;
    virtual std::uint64_t Read(std::uint64_t position, std::uint64_t size, void* buffer) = 0;
    virtual std::uint64_t Write(std::uint64_t position, std::uint64_t size, const void* bytes) = 0;
    virtual void SetLength(std::uint64_t length) = 0;
    virtual std::uint64_t Length() = 0;
    // A new store of the same kind with a copy of the content (one reference), or null.
    virtual MemoryFileData* Clone() = 0;

    // Allocates a store of kind T with the label and constructs it in place.
    template <class T, class... Args>
    static T* Create(MemLabelIdentifier label, Args&&... args);

protected:
    ~MemoryFileData() override = default;
};

void* AllocateMemoryFileStore(std::size_t size, std::size_t align, MemLabelIdentifier label);

template <class T, class... Args>
T* MemoryFileData::Create(MemLabelIdentifier label, Args&&... args)
{
    void* memory = AllocateMemoryFileStore(sizeof(T), alignof(T), label);
    return new (memory) T(label, static_cast<Args&&>(args)...);
}
