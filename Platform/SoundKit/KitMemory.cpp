#include "Platform/SoundKit/KitMemory.h"

#include "Platform/SoundKit/System.h"

#include <atomic>
#include <cstdlib>

namespace Velta::SoundKit
{
namespace
{
struct MemoryHooks
{
    std::atomic<MemoryAllocCallback> alloc{nullptr};
    std::atomic<MemoryReallocCallback> realloc{nullptr};
    std::atomic<MemoryFreeCallback> free{nullptr};
    std::atomic<unsigned int> types{0};
};

MemoryHooks g_Hooks;

bool UsesHooks(MemoryType type)
{
    unsigned int mask = g_Hooks.types.load(std::memory_order_relaxed);
    // Normal memory (type 0) goes to the hooks whenever any type does.
    return g_Hooks.alloc.load(std::memory_order_relaxed) && (type == kMemoryNormal ? mask != 0 : (mask & type) != 0);
}
} // namespace

Result MemoryInitialize(void* poolmem, int poollen, MemoryAllocCallback useralloc,
                        MemoryReallocCallback userrealloc, MemoryFreeCallback userfree,
                        MemoryType typeflags)
{
    if (poolmem || poollen)
        return kErrInvalidParam;
    if ((useralloc == nullptr) != (userfree == nullptr))
        return kErrInvalidParam;
    g_Hooks.alloc = useralloc;
    g_Hooks.realloc = userrealloc;
    g_Hooks.free = userfree;
    g_Hooks.types = useralloc ? static_cast<unsigned int>(typeflags) : 0u;
    return kOk;
}

void* KitAllocate(size_t size, MemoryType type, const char* source)
{
    if (size == 0)
        size = 1;
    if (UsesHooks(type) && size <= 0xFFFFFFFFu)
        return g_Hooks.alloc.load()(static_cast<unsigned int>(size), type, source);
    return std::aligned_alloc(16, (size + 15) & ~size_t(15));
}

void KitFree(void* pointer, MemoryType type, const char* source)
{
    if (!pointer)
        return;
    // A block keeps the allocator it came from: the hooks may not change while blocks live.
    if (UsesHooks(type))
        g_Hooks.free.load()(pointer, type, source);
    else
        std::free(pointer);
}
} // namespace Velta::SoundKit
