#include "Runtime/Animation/ClipMuscleConstant.h"

#include "Runtime/Animation/ChainedAllocator.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <new>

namespace kinetra
{
ClipMuscleConstant::ClipMuscleConstant()
{
    std::fill(std::begin(m_IndexArray), std::end(m_IndexArray), -1);
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::ChainedAllocator& allocator,
                                             std::uint32_t reservedSize)
{
    allocator.ReserveBlock(reservedSize);
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    std::memset(memory, 0, sizeof(ClipMuscleConstant));
    return new (memory) ClipMuscleConstant();
}
} // namespace kinetra
