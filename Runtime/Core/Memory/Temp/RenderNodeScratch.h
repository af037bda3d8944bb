#pragma once

#include <cstddef>
#include <cstdint>

class PageAllocator;

// Per-frame render data carved out of pages of a PageAllocator. The renderers' per-node
// allocation takes bytes from the current page and starts a new page, of the larger of 32 KiB
// and the size it needs, when the current one cannot hold a request.
class RenderNodeScratch
{
public:
    static constexpr std::uint32_t kDefaultPageSize = 0x8000;

    // Takes a first page of 32 KiB.
    explicit RenderNodeScratch(PageAllocator& pageAllocator);

    // Starts a fresh page of `size` bytes with nothing used. Without a page (the page
    // allocator refused) the capacity is 0.
    void NewPage(std::uint32_t size);

    unsigned char* GetCurrentPage() const { return m_CurrentPage; }
    std::uint32_t GetBytesUsed() const { return m_BytesUsed; }
    std::uint32_t GetPageCapacity() const { return m_PageCapacity; }
    void SetBytesUsed(std::uint32_t bytesUsed) { m_BytesUsed = bytesUsed; }

private:
    unsigned char* m_CurrentPage = nullptr;
    std::uint32_t m_BytesUsed = 0;
    std::uint32_t m_PageCapacity = 0;
    PageAllocator& m_PageAllocator;
};
