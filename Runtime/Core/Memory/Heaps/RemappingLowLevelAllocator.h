#pragma once

#include "Runtime/Core/Memory/Heaps/RemappedBlockTable.h"

#include <cstddef>

// A system heap whose reallocations to large sizes move the block into a mapping of its own
// (RemappedBlockTable), so that growing it further costs no copy. Base gives Malloc, Realloc,
// Free and UsableSize; the size a caller gives Free must be the size of its last allocation
// or reallocation of that block, as the default heaps give it.
template <class Base>
struct RemappingLowLevelAllocator
{
    static constexpr std::size_t kAlignment = Base::kAlignment;
    static constexpr bool kThreadCache = Base::kThreadCache;

    static void* Malloc(std::size_t size) { return Base::Malloc(size); }

    static void Free(void* pointer, std::size_t sizeHint)
    {
        if (sizeHint >= RemappedBlockTable::kRemappedBlockSmallest &&
            RemappedBlockTable::Unmap(pointer)) [[unlikely]]
            return;
        Base::Free(pointer, sizeHint);
    }

    static void* Realloc(void* pointer, std::size_t size)
    {
        std::size_t mapped;
        if (pointer != nullptr && RemappedBlockTable::Find(pointer, &mapped))
            return size >= RemappedBlockTable::kRemappedBlockSmallest
                       ? RemappedBlockTable::Resize(pointer, size)
                       : MoveToBase(pointer, size);
        if (pointer != nullptr && size >= RemappedBlockTable::kRemapFrom)
        {
            const std::size_t held = Base::UsableSize(pointer);
            if (void* block = RemappedBlockTable::MapCopy(pointer, held, size))
            {
                Base::Free(pointer, held);
                return block;
            }
        }
        return Base::Realloc(pointer, size);
    }

private:
    static void* MoveToBase(void* pointer, std::size_t size)
    {
        void* block = Base::Malloc(size);
        if (block == nullptr)
            return nullptr;
        __builtin_memcpy(block, pointer, size);
        RemappedBlockTable::Unmap(pointer);
        return block;
    }
};
