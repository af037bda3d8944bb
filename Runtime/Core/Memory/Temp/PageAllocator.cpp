#include "Runtime/Core/Memory/Temp/PageAllocator.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

#include <algorithm>

PageAllocator::PageAllocator(const char* name, MemLabelIdentifier label)
    : m_Label(label), m_Name(name)
{
}

PageAllocator::~PageAllocator()
{
    ReleaseAll();
}

void* PageAllocator::AllocatePage(std::size_t size)
{
    const std::int32_t index = m_PageCount.fetch_add(1);
    if (index < kMaxPages)
    {
        void* page = LabelAllocate(size, 128, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        m_Pages[index] = page;
        return page;
    }
    // Give the index back so that repeated refusals do not run the counter up.
    m_PageCount.fetch_sub(1);
    basic_string limit = FormatBytes(kReportedMemoryLimit);
    ErrorString(FormatString("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name,
                             limit.c_str()));
    return nullptr;
}

void PageAllocator::ReleaseAll()
{
    const int count = PageCount();
    for (int index = 0; index < count; ++index)
    {
        LabelFree(m_Pages[index], m_Label);
        m_Pages[index] = nullptr;
    }
    m_PageCount.store(0);
}

int PageAllocator::PageCount() const
{
    return std::min<int>(m_PageCount.load(), kMaxPages);
}
