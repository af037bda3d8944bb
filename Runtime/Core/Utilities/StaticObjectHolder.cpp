#include "Runtime/Core/Utilities/StaticObjectHolder.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <cstring>

namespace
{
// Copies at most kMaxNameLength characters; an absent name becomes the empty text.
void CopyHolderName(char* destination, const char* name)
{
    const size_t capacity = StaticObjectHolderBase::kMaxNameLength;
    const size_t length = name != nullptr ? strnlen(name, capacity) : 0;
    std::memcpy(destination, name != nullptr ? name : "", length);
    destination[length] = '\0';
}
} // namespace

StaticObjectHolderBase::StaticObjectHolderBase(MemLabelIdentifier label, size_t alignment,
                                               const char* areaName, const char* objectName)
    : m_Label(label), m_Alignment(alignment)
{
    CopyHolderName(m_AreaName, areaName);
    CopyHolderName(m_ObjectName, objectName);
}

void* StaticObjectHolderBase::AllocateObjectMemory(size_t size, size_t alignment) const
{
    return VELTA_MALLOC_ALIGNED(m_Label, size, alignment);
}

void StaticObjectHolderBase::FreeObjectMemory(void* memory) const
{
    VELTA_FREE(m_Label, memory);
}
