#include "Runtime/Core/Memory/BaseAllocator.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <atomic>

namespace
{
std::uint32_t NextAllocatorIdentifier()
{
    static std::atomic<std::uint32_t> s_LastIdentifier{0};
    return s_LastIdentifier.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(NextAllocatorIdentifier())
{
}

BaseAllocator::~BaseAllocator() = default;

void BaseAllocator::operator delete(void* pointer)
{
    LabelFree(pointer, kMemNewDelete);
}

bool BaseAllocator::TryDeallocate(void* pointer)
{
    if (!OwnsPointer(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

bool BaseAllocator::IsAssigned() const
{
    return true;
}

bool BaseAllocator::CheckIntegrity()
{
    return true;
}

std::uint64_t BaseAllocator::BytesInUse() const
{
    return m_BytesInUse;
}

std::uint64_t BaseAllocator::BytesReserved() const
{
    return m_BytesReserved;
}

std::uint64_t BaseAllocator::PeakBytes() const
{
    return m_PeakBytes;
}

std::uint64_t BaseAllocator::OverheadBytes() const
{
    return m_OverheadBytes;
}

std::int32_t BaseAllocator::AllocationCount() const
{
    return m_NumAllocations;
}

void BaseAllocator::ReservedHookA() {}

void BaseAllocator::ReservedHookB() {}

void BaseAllocator::AssignThreadAllocator(BaseAllocator*) {}

void BaseAllocator::ThreadCleanup() {}

void BaseAllocator::EndOfFrameMaintenance(bool) {}

std::size_t BaseAllocator::ReservedQueryA() const
{
    return 0;
}

bool BaseAllocator::ReservedQueryB() const
{
    return true;
}
