#include "Runtime/Core/Memory/Temp/StackAllocator.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
std::uintptr_t AlignUp(std::uintptr_t value, std::uintptr_t align)
{
    return (value + (align - 1)) & ~(align - 1);
}
} // namespace

StackAllocator::StackAllocator(std::size_t size, MemLabelIdentifier overflowLabel, const char* name)
    : BaseAllocator(name), m_ConfiguredSize(size), m_OverflowLabel(overflowLabel)
{
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    SetBuffer(buffer, buffer != nullptr ? size : 0);
}

StackAllocator::~StackAllocator()
{
    std::free(m_Buffer);
}

void StackAllocator::SetBuffer(unsigned char* buffer, std::size_t capacity)
{
    m_Buffer = buffer;
    m_BufferEnd = buffer + capacity;
    m_Capacity = capacity;
    m_NextStart = buffer;
    m_BytesReserved = capacity;
}

bool StackAllocator::IsInBuffer(const void* pointer) const
{
    auto* address = static_cast<const unsigned char*>(pointer);
    return address >= m_Buffer && address < m_BufferEnd;
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return AllocatorRegistryInstance().AllocatorForLabel(m_OverflowLabel);
}

// Places a block with a larger alignment than the header's: the header area below it is the
// alignment itself.
void* StackAllocator::TryPlace(std::size_t size, std::size_t align)
{
    if (size > kMaxBlockSize || align > m_Capacity)
        return nullptr;
    const std::uintptr_t start = AlignUp(reinterpret_cast<std::uintptr_t>(m_NextStart), align);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(m_BufferEnd);
    const std::uintptr_t needed = AlignUp(size + align, align);
    if (start >= end || end - start < needed)
        return nullptr;
    auto* block = reinterpret_cast<unsigned char*>(start + align);
    PushBlock(block, size);
    return block;
}

void* StackAllocator::AllocateSlow(std::size_t size, std::size_t align)
{
    if (align > kHeaderSize)
    {
        if (void* block = TryPlace(size, align))
            return block;
    }
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->Allocate(size, std::max(kHeaderSize, align)) : nullptr;
}

void StackAllocator::PopFreedBlocks()
{
    while (m_TopBlock != nullptr && IsFreed(m_TopBlock))
        m_TopBlock = HeaderOf(m_TopBlock)->previousTop;
    m_NextStart = m_TopBlock != nullptr ? EndRaisedTo16(m_TopBlock, SizeOf(m_TopBlock)) : m_Buffer;
}

bool StackAllocator::TryDeallocateNotTop(void* pointer)
{
    if (pointer == nullptr)
        return true;
    if (!IsInBuffer(pointer))
    {
        if (BaseAllocator* overflow = OverflowAllocator())
            overflow->Deallocate(pointer);
        return true;
    }
    // An inner block: its space comes back when the blocks above it are gone.
    BlockHeader* header = HeaderOf(pointer);
    m_BytesInUse -= header->sizeAndFreed >> 1;
    --m_NumAllocations;
    header->sizeAndFreed |= 1;
    return true;
}

std::size_t StackAllocator::FreeSpaceBehindTop(std::size_t align) const
{
    if (m_TopBlock == nullptr)
        return m_Capacity;
    auto topEnd = AlignUp(reinterpret_cast<std::uintptr_t>(m_NextStart), align);
    auto end = reinterpret_cast<std::uintptr_t>(m_BufferEnd);
    return topEnd < end ? end - topEnd : 0;
}

void* StackAllocator::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (pointer == nullptr)
        return Allocate(size, align);
    if (!IsInBuffer(pointer))
    {
        BaseAllocator* overflow = OverflowAllocator();
        return overflow != nullptr
                   ? overflow->Reallocate(pointer, size, std::max(kHeaderSize, align))
                   : nullptr;
    }

    const std::size_t oldSize = SizeOf(pointer);
    const bool aligned = (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
    const bool shrinksOrIsTop = size <= oldSize || pointer == m_TopBlock;
    if (aligned && shrinksOrIsTop && size <= kMaxBlockSize &&
        oldSize + FreeSpaceBehindTop(align) >= size)
    {
        BlockHeader* header = HeaderOf(pointer);
        header->sizeAndFreed = static_cast<std::uint32_t>(size * 2) | (header->sizeAndFreed & 1);
        if (pointer == m_TopBlock)
            m_NextStart = EndRaisedTo16(m_TopBlock, size);
        m_BytesInUse = m_BytesInUse - oldSize + size;
        UpdatePeak();
        return pointer;
    }

    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min(oldSize, size));
    TryDeallocate(pointer);
    return moved;
}

bool StackAllocator::OwnsPointer(const void* pointer)
{
    if (pointer == m_TopBlock && pointer != nullptr)
        return true;
    if (m_TopBlock != nullptr && IsInBuffer(pointer))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->OwnsPointer(pointer);
}

std::size_t StackAllocator::BlockSizeOf(const void* pointer)
{
    if (IsInBuffer(pointer))
        return SizeOf(pointer);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->BlockSizeOf(pointer) : 0;
}

void StackAllocator::EndOfFrameMaintenance(bool)
{
    if (m_TopBlock != nullptr || m_Capacity == m_ConfiguredSize)
        return;
    auto* buffer = static_cast<unsigned char*>(std::realloc(m_Buffer, m_ConfiguredSize));
    if (buffer == nullptr)
        return;
    SetBuffer(buffer, m_ConfiguredSize);
}
