#pragma once

#include <atomic>
#include <cstddef>

struct AtomicStack;

// The memory of playables, pooled by size class: blocks of 64, 128, ... 1,024 bytes (aligned
// to 16, Director label), each class a lock-free free list, so destroying a playable and
// creating the next one reuses its block. Larger or more strictly aligned records are
// allocated one by one. Any thread may allocate and free.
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

    // Blocks made so far for a class (pooled or in use).
    int CreatedCount(int sizeClass) const { return m_Created[sizeClass].load(std::memory_order_relaxed); }

private:
    // The class of a size, or -1 when the record is not pooled.
    static int ClassOf(std::size_t size, std::size_t alignment);

    AtomicStack* m_Classes[kClassCount];
    std::atomic<int> m_Created[kClassCount] = {};
};
