#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"

#include <cstddef>

// The system heap behind the global allocation operators ("IOS new_delete"). Each block
// carries a 16-byte record below the returned pointer (requested size, distance to the system
// block, a check word tied to the block's address) so that ownership can be answered for any
// engine pointer without asking the system heap about memory it did not hand out, which the
// system heap here cannot answer safely. It keeps no
// statistics: it relies on the system heap's own locking and takes none of its own.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
};
