#pragma once

#include "Platform/PhysicsKit/KitErrors.h"

// The kit's allocator: 16-byte aligned blocks under the Physics memory label.
class NovodexAllocator final : public Velta::Kit::KitAllocatorCallback
{
public:
    void* allocate(unsigned long size, const char* typeName, const char* file, int line) override;
    void deallocate(void* pointer) override;
};

NovodexAllocator& GetPhysicsAllocator();
