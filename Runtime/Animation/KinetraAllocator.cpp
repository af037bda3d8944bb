#include "Runtime/Animation/KinetraAllocator.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

namespace kinetra::memory
{
void* KinetraAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    return LabelAllocate(size, alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory,
                         __FILE__, __LINE__);
}

void KinetraAllocator::Deallocate(void* pointer)
{
    LabelFree(pointer, m_Label);
}
} // namespace kinetra::memory
