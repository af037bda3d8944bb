#pragma once

#include <atomic>
#include <cstddef>

// The memory of playables, pooled by size class: blocks of 64, 128, ... 1,024 bytes (aligned
// to 16, Director label), each class a free list, so destroying a playable and creating the
// next one reuses its block. Playables are made and destroyed on the main thread, which alone
// uses the lists, without atomic operations; a block asked for or given back on another
// thread is allocated or freed by itself. Larger or more strictly aligned records are
// allocated one by one.
class PlayableMemoryPool
{
public:
    static constexpr std::size_t kClassBytes = 64;
    static constexpr int kClassCount = 16;
    static constexpr std::size_t kBlockAlignment = 16;

    PlayableMemoryPool();
    // Frees every block in the pool; blocks still in use belong to their playables.
    ~PlayableMemoryPool();
    PlayableMemoryPool(const PlayableMemoryPool&) = delete;
    PlayableMemoryPool& operator=(const PlayableMemoryPool&) = delete;

    void* Allocate(std::size_t size, std::size_t alignment = kBlockAlignment);
    // size and alignment as given to Allocate.
    void Free(void* block, std::size_t size, std::size_t alignment = kBlockAlignment);

    // Blocks made so far for a class (pooled, in use or freed off the main thread).
    int CreatedCount(int sizeClass) const { return m_Created[sizeClass].load(std::memory_order_relaxed); }

private:
    // A block lying in its class's list.
    struct FreeBlock
    {
        FreeBlock* next;
    };

    // The class of a size, or -1 when the record is not pooled.
    static int ClassOf(std::size_t size, std::size_t alignment);

    FreeBlock* m_Free[kClassCount] = {};
    std::atomic<int> m_Created[kClassCount] = {};
};
