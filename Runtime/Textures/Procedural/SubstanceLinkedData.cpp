#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"

#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include <cstring>
#include <new>

namespace
{
constexpr std::size_t kLinkedDataAlignment = 32;
}

SubstanceLinkedData* SubstanceLinkedData::Create()
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemSubstance, sizeof(SubstanceLinkedData), kLinkedDataAlignment);
    return memory != nullptr ? new (memory) SubstanceLinkedData() : nullptr;
}

void SubstanceLinkedData::Release(SubstanceLinkedData* record)
{
    if (record == nullptr || record->refCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ForgetLinkedData(*record);
    if (record->handle != nullptr)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->ReleaseHandle(record->handle);
        else
            SubstanceKitHandleRelease(record->handle);
    }
    if (!record->storedInPackage && record->block != nullptr)
        VELTA_FREE(kMemSubstance, record->block);
    record->~SubstanceLinkedData();
    VELTA_FREE(kMemSubstance, record);
}

bool SubstanceLinkedData::CopyBlock(SubstanceLinkedData& record, const void* source, std::size_t size)
{
    void* copy = VELTA_MALLOC_ALIGNED(kMemSubstance, size == 0 ? 1 : size, kLinkedDataAlignment);
    if (copy == nullptr)
        return false;
    if (size != 0)
        std::memcpy(copy, source, size);
    record.block = copy;
    record.blockSize = size;
    return true;
}
