#include "Runtime/Core/Memory/Temp/RenderNodeScratch.h"

#include "Runtime/Core/Memory/Temp/PageAllocator.h"

RenderNodeScratch::RenderNodeScratch(PageAllocator& pageAllocator) : m_PageAllocator(pageAllocator)
{
    NewPage(kDefaultPageSize);
}

void RenderNodeScratch::NewPage(std::uint32_t size)
{
    m_CurrentPage = static_cast<unsigned char*>(m_PageAllocator.AllocatePage(size));
    m_BytesUsed = 0;
    m_PageCapacity = m_CurrentPage != nullptr ? size : 0;
}
