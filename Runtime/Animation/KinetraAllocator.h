#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>

namespace kinetra::memory
{
// The allocator every animation record and blob is built through. Allocate takes a size in
// bytes and a power-of-two alignment and answers null when the request cannot be served.
// Owners destroy the concrete allocator they hold, so there is no virtual destructor.
class Allocator
{
public:
    virtual void* Allocate(std::size_t size, std::size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

// Serves every request from the engine heap under one memory label.
class KinetraAllocator final : public Allocator
{
public:
    explicit KinetraAllocator(MemLabelIdentifier label) : m_Label(label) {}

    void* Allocate(std::size_t size, std::size_t alignment) override;
    void Deallocate(void* pointer) override;

    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemLabelIdentifier m_Label;
};
} // namespace kinetra::memory
