#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Hands out large pages under one label, from any thread, and frees them all at once.
class PageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    // The memory limit that the out-of-pages message names: kMaxPages pages of 32 KiB.
    static constexpr std::int64_t kReportedMemoryLimit = std::int64_t(kMaxPages) * 32 * 1024;

    PageAllocator(const char* name, MemLabelIdentifier label);
    ~PageAllocator();

    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // A page of `size` bytes aligned to 128, or null (with an error) once kMaxPages pages are
    // out.
    void* AllocatePage(std::size_t size);
    // Frees every page. Not to be called while other threads allocate pages.
    void ReleaseAll();

    int PageCount() const;
    const char* GetName() const { return m_Name; }

private:
    MemLabelIdentifier m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages] = {};
    std::atomic<std::int32_t> m_PageCount{0};
};
