#include "Runtime/Animation/ChainedAllocator.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <algorithm>

namespace kinetra::memory
{
namespace
{
std::uintptr_t RoundUp(std::uintptr_t value, std::size_t alignment)
{
    return (value + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::CreateBlock(std::size_t dataSize, std::size_t alignment)
{
    const std::size_t blockAlignment = std::max<std::size_t>(alignment, 16);
    const std::size_t total =
        RoundUp(dataSize, blockAlignment) + RoundUp(sizeof(Block), blockAlignment);
    void* memory = LabelAllocate(total, blockAlignment, m_Label,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataSize = dataSize;
    block->dataStart = reinterpret_cast<std::uint8_t*>(
        RoundUp(reinterpret_cast<std::uintptr_t>(memory) + sizeof(Block), alignment));
    return block;
}

void ChainedAllocator::AppendBlock(Block* block)
{
    if (m_Tail == nullptr)
        m_Head = block;
    else
        m_Tail->next = block;
    m_Tail = block;
    m_Current = block->dataStart;
}

void* ChainedAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    if (m_Tail != nullptr)
    {
        const std::uintptr_t aligned = RoundUp(reinterpret_cast<std::uintptr_t>(m_Current), alignment);
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(m_Tail->dataStart) + m_Tail->dataSize;
        if (aligned + size <= end)
        {
            m_Current = reinterpret_cast<std::uint8_t*>(aligned + size);
            return reinterpret_cast<void*>(aligned);
        }
    }
    Block* block = CreateBlock(std::max(m_BlockSize, size), alignment);
    if (block == nullptr)
        return nullptr;
    AppendBlock(block);
    void* result = m_Current;
    m_Current += size;
    return result;
}

void ChainedAllocator::ReserveBlock(std::size_t n)
{
    if (n == 0)
        return;
    Block* block = CreateBlock(m_Head == nullptr ? n : std::max(m_BlockSize, n), 16);
    if (block != nullptr)
        AppendBlock(block);
}

void ChainedAllocator::Reset()
{
    Block* block = m_Head;
    while (block != nullptr)
    {
        Block* next = block->next;
        LabelFree(block, m_Label);
        block = next;
    }
    m_Head = nullptr;
    m_Tail = nullptr;
    m_Current = nullptr;
}
} // namespace kinetra::memory
