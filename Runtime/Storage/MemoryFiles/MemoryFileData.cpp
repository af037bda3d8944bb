#include "Runtime/Storage/MemoryFiles/MemoryFileData.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"

void* AllocateMemoryFileStore(std::size_t size, std::size_t align, MemLabelIdentifier label)
{
    return VELTA_MALLOC_ALIGNED(label, size, align);
}

void MemoryFileData::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelIdentifier label = m_Label;
    this->~MemoryFileData();
    VELTA_FREE(label, this);
}
