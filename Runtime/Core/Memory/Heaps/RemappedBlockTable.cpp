#include "Runtime/Core/Memory/Heaps/RemappedBlockTable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
struct Mapping
{
    void* block;
    std::size_t length;
};

// Large blocks are few: a full table only means that further ones stay in the system heap.
constexpr int kMaxMappings = 256;

// Plain storage, usable before and after static construction and destruction.
constinit Mapping s_Mappings[kMaxMappings] = {};
constinit int s_MappingCount = 0;
// The count again, read without the lock: most reallocations find the table empty.
constinit std::atomic<int> s_ListedMappings{0};
constinit std::mutex s_Mutex;

std::size_t PageRounded(std::size_t size)
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (size + page - 1) & ~(page - 1);
}

int IndexOf(const void* block)
{
    for (int i = 0; i < s_MappingCount; ++i)
    {
        if (s_Mappings[i].block == block)
            return i;
    }
    return -1;
}
} // namespace

namespace RemappedBlockTable
{
void* MapCopy(const void* source, std::size_t copied, std::size_t size)
{
    const std::size_t length = PageRounded(size);
    if (length < size || s_ListedMappings.load(std::memory_order_relaxed) == kMaxMappings)
        return nullptr;
    // Mapped and filled outside the lock: only the listing is shared.
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    std::memcpy(block, source, copied < size ? copied : size);
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_MappingCount == kMaxMappings)
    {
        munmap(block, length);
        return nullptr;
    }
    s_Mappings[s_MappingCount++] = {block, length};
    s_ListedMappings.store(s_MappingCount, std::memory_order_relaxed);
    return block;
}

bool Find(const void* block, std::size_t* size)
{
    // A block of the caller's is listed before the caller can ask for it, so an empty count
    // seen here is never stale for that block.
    if (s_ListedMappings.load(std::memory_order_relaxed) == 0)
        return false;
    std::lock_guard<std::mutex> lock(s_Mutex);
    const int index = IndexOf(block);
    if (index < 0)
        return false;
    *size = s_Mappings[index].length;
    return true;
}

void* Resize(void* block, std::size_t size)
{
    const std::size_t length = PageRounded(size);
    std::lock_guard<std::mutex> lock(s_Mutex);
    const int index = IndexOf(block);
    if (index < 0 || length < size)
        return nullptr;
    Mapping& mapping = s_Mappings[index];
    if (length == mapping.length)
        return block;
    void* moved = mremap(mapping.block, mapping.length, length, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        return nullptr;
    mapping = {moved, length};
    return moved;
}

bool Unmap(void* block)
{
    if (s_ListedMappings.load(std::memory_order_relaxed) == 0)
        return false;
    std::lock_guard<std::mutex> lock(s_Mutex);
    const int index = IndexOf(block);
    if (index < 0)
        return false;
    munmap(s_Mappings[index].block, s_Mappings[index].length);
    s_Mappings[index] = s_Mappings[--s_MappingCount];
    s_ListedMappings.store(s_MappingCount, std::memory_order_relaxed);
    return true;
}
} // namespace RemappedBlockTable
