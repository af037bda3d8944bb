#include "Platform/Quenix/CoroutineFramePool.h"

#include <array>
#include <new>

namespace Quenix
{
namespace
{
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClassCount = 16; // frames up to 1 KiB are pooled
constexpr std::size_t kMaxFreePerClass = 256;

struct FreeFrame
{
    FreeFrame* next;
};

struct FramePool
{
    std::array<FreeFrame*, kClassCount> heads{};
    std::array<std::size_t, kClassCount> counts{};

    ~FramePool()
    {
        for (FreeFrame* head : heads)
            while (head != nullptr)
            {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

thread_local FramePool t_Pool;

std::size_t ClassOf(std::size_t size)
{
    return (size + kGranule - 1) / kGranule - 1;
}
} // namespace

// Under the address sanitizer every frame goes to the heap, so that a use of a freed frame is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

void* AllocateCoroutineFrame(std::size_t size)
{
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooling || sizeClass >= kClassCount)
        return ::operator new(size);
    FramePool& pool = t_Pool;
    if (FreeFrame* frame = pool.heads[sizeClass])
    {
        pool.heads[sizeClass] = frame->next;
        --pool.counts[sizeClass];
        return frame;
    }
    return ::operator new((sizeClass + 1) * kGranule);
}

void FreeCoroutineFrame(void* frame, std::size_t size) noexcept
{
    if (frame == nullptr)
        return;
    const std::size_t sizeClass = ClassOf(size);
    FramePool& pool = t_Pool;
    if (!kPooling || sizeClass >= kClassCount || pool.counts[sizeClass] >= kMaxFreePerClass)
    {
        ::operator delete(frame);
        return;
    }
    auto* entry = static_cast<FreeFrame*>(frame);
    entry->next = pool.heads[sizeClass];
    pool.heads[sizeClass] = entry;
    ++pool.counts[sizeClass];
}
} // namespace Quenix
