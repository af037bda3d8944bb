#pragma once

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

#include <algorithm>
#include <cstdint>

// Watches the allocator of the File label, which archive reading allocates its buffers with:
// whether its peak stayed within a bound above what it held when the watch began.
class FileLabelPeakWatch
{
public:
    FileLabelPeakWatch()
        : m_Allocator(AllocatorRegistryInstance().AllocatorForLabel(kMemFile)),
          m_InUse(m_Allocator->BytesInUse()), m_Peak(m_Allocator->PeakBytes())
    {
    }

    bool StayedWithin(uint64_t bound) const
    {
        return m_Allocator->PeakBytes() <= std::max(m_Peak, m_InUse + bound);
    }

private:
    const BaseAllocator* m_Allocator;
    uint64_t m_InUse;
    uint64_t m_Peak;
};
