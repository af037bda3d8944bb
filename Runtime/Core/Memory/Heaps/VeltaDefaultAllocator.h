#pragma once

#include "Runtime/Core/Memory/AllocatorLock.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Heaps/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

// The engine's general heap allocator. Blocks come from the system heap (LLAlloc: Malloc,
// Realloc, Free with a size hint, and the alignment kAlignment of every block it gives) with a
// 16-byte header right below the returned pointer: a check word, the pointer mixed with this
// allocator's key, then the size word, (size << 1) | padded. When the alignment needs padding
// below the header, the padding length lies in the 4 bytes below the check word and the
// padding is filled with 0xAA.
//
// Ownership is answered from the check word. Below a foreign pointer there may be nothing to
// read, so the header is read only when it lies in the pointer's own 4 KiB page: this
// allocator never hands out a pointer at the start of a page, except for alignments of a page
// or more, which it keeps in a list.
//
// The statistics are kept per thread (the thread slots of ThreadSlotIndex), each written only
// by its own thread, and summed when read. The peak follows the allocations of one thread at a
// time: when another thread allocates, the peak so far is folded under the lock. It is exact
// while one thread at a time allocates; while others free concurrently it may be above the
// true peak by what they freed meanwhile.
//
// A system heap that declares kThreadCache also gets a cache per thread slot in front of it:
// freed unpadded blocks of up to kCachedLargestSize bytes wait there, at most kCacheDepth of
// each 16-byte size class, for the next request of their class on the same thread, which then
// costs no call into the system heap. Such blocks are taken from the system heap at their
// class's full size. A cached block is not counted in use; its check word is clear and its
// size word links the class's list. A thread's cache goes back to the system heap at its
// ThreadCleanup, a later thread with the same number inherits what is left, and the destructor
// frees what remains.
template <class LLAlloc>
class VeltaDefaultAllocator final : public BaseAllocator
{
public:
    static constexpr std::size_t kHeaderSize = 16;
    // The smallest page of the platforms the engine runs on.
    static constexpr std::size_t kPageSize = 4096;

    explicit VeltaDefaultAllocator(const char* name);
    ~VeltaDefaultAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;

    std::uint64_t BytesInUse() const override;
    // The bytes in use and the overhead: the headers and the padding.
    std::uint64_t BytesReserved() const override;
    std::uint64_t PeakBytes() const override;
    std::uint64_t OverheadBytes() const override;
    std::int32_t AllocationCount() const override;
    // Gives the calling thread's cached blocks back to the system heap.
    void ThreadCleanup() override;

    // The cache's share of Allocate and TryDeallocate, for callers that inline the common
    // case: a block of the calling thread's cache, or null; true when the block is now
    // cached, false when it is still to be freed (also when it is not this allocator's).
    [[gnu::always_inline]] void* TryAllocateCached(std::size_t size, std::size_t align)
    {
        if constexpr (kThreadCache)
        {
            if (size <= kCachedLargestSize && align <= LLAlloc::kAlignment)
                return TakeCached(size);
        }
        return nullptr;
    }
    [[gnu::always_inline]] bool TryDeallocateCached(void* pointer)
    {
        if constexpr (kThreadCache)
        {
            std::uint64_t sizeWord;
            if (!IsPageStart(pointer) && HeaderIsMine(pointer, sizeWord) &&
                sizeWord <= (kCachedLargestSize << 1) && (sizeWord & 1) == 0)
                return KeepCached(pointer, static_cast<std::size_t>(sizeWord >> 1));
        }
        return false;
    }

    static constexpr std::size_t kCachedLargestSize = 512;
    static constexpr int kCacheDepth = 8;

private:
    static_assert(LLAlloc::kAlignment >= 8 && LLAlloc::kAlignment <= kHeaderSize);
    // Plain requests above this size take the general path, whose size arithmetic is checked.
    static constexpr std::size_t kLargestPlainSize = std::size_t(1) << 40;

    static constexpr bool kThreadCache = requires { requires LLAlloc::kThreadCache; };
    static constexpr int kCacheClasses = kThreadCache ? int(kCachedLargestSize / 16) + 1 : 1;

    struct alignas(64) ThreadCounters
    {
        std::atomic<std::int64_t> bytes{0};
        std::atomic<std::int64_t> count{0};
        std::atomic<std::int64_t> padding{0};
        // The highest `bytes` since the slot became the one the peak follows.
        std::atomic<std::int64_t> high{0};
        // The thread's cached blocks by size class (size rounded up to 16, divided by 16),
        // touched only by the thread that holds the slot.
        std::uint8_t cachedCount[kCacheClasses];
        void* cached[kCacheClasses];
    };
    // A block of a page or more alignment, which starts a page.
    struct PageStartBlock
    {
        PageStartBlock* next;
        const void* pointer;
    };

    static bool IsPageStart(const void* pointer)
    {
        return (reinterpret_cast<std::uintptr_t>(pointer) & (kPageSize - 1)) < kHeaderSize;
    }
    std::uint64_t CheckWordOf(const void* pointer) const
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)) ^ m_Key;
    }
    // The header of a pointer that may be foreign, whatever its alignment; the caller made
    // sure it is readable. Plain loads, which the address sanitizer leaves alone here: below a
    // foreign block lies memory that is readable but not the caller's.
    struct [[gnu::packed, gnu::may_alias]] UnalignedWord
    {
        std::uint64_t value;
    };
    [[gnu::no_sanitize_address]] static void ReadHeader(const void* pointer,
                                                        std::uint64_t& check,
                                                        std::uint64_t& sizeWord)
    {
        const auto* below = static_cast<const unsigned char*>(pointer);
        check = reinterpret_cast<const UnalignedWord*>(below - 16)->value;
        sizeWord = reinterpret_cast<const UnalignedWord*>(below - 8)->value;
    }
    bool HeaderIsMine(const void* pointer, std::uint64_t& sizeWord) const
    {
        std::uint64_t check;
        ReadHeader(pointer, check, sizeWord);
        return check == CheckWordOf(pointer);
    }
    void WriteHeader(unsigned char* pointer, std::size_t size, std::size_t padding) const;
    static void ClearCheckWord(void* pointer)
    {
        std::memset(static_cast<unsigned char*>(pointer) - 16, 0, 8);
    }
    static std::size_t PaddingOf(const void* pointer, std::uint64_t sizeWord);

    // What a plain block of `size` bytes takes from the system heap: with the cache, a cached
    // size's whole class.
    static std::size_t RawSizeFor(std::size_t size)
    {
        if (kThreadCache && size <= kCachedLargestSize)
            return ((size + 15) & ~std::size_t(15)) + kHeaderSize;
        return size + kHeaderSize;
    }
    static int CacheClassOf(std::size_t size) { return static_cast<int>((size + 15) >> 4); }
    // The link of a cached block, kept in its size word.
    static void*& CacheLinkOf(void* pointer)
    {
        return *reinterpret_cast<void**>(static_cast<unsigned char*>(pointer) - 8);
    }
    // A cached block for `size` bytes on the calling thread, counted and with its header, or
    // null.
    [[gnu::always_inline]] void* TakeCached(std::size_t size);
    // Keeps a freed unpadded block in the calling thread's cache; false when it is not kept.
    [[gnu::always_inline]] bool KeepCached(void* pointer, std::size_t size);
    void FreeCachedBlocks(ThreadCounters& counters);

    [[gnu::noinline]] void* AllocateGeneral(std::size_t size, std::size_t align);
    void* AllocatePageStart(std::size_t size, std::size_t align);
    // Gives back a system block whose pointer would start a page and takes a larger one
    // whose pointer does not.
    [[gnu::noinline]] void* ReplacePageStartBlock(unsigned char* raw, std::size_t rawSize,
                                                 std::size_t size, std::size_t align);
    [[gnu::noinline]] bool TryDeallocatePageStart(void* pointer);
    void FreeBlock(void* pointer, std::uint64_t sizeWord);
    // Gives a block back to the system heap.
    void FreeToSystem(void* pointer, std::uint64_t sizeWord);
    bool IsListedPageStart(const void* pointer);
    void* ReallocateMoving(void* pointer, std::size_t oldSize, std::size_t size,
                           std::size_t align);

    // Counts a block in (positive figures) or out (negative ones) on the calling thread.
    void Count(std::int64_t bytes, std::int64_t count, std::int64_t padding);
    void CountIn(int slot, std::int64_t bytes, std::int64_t count, std::int64_t padding);
    // For a thread without its number yet, or with the shared one.
    [[gnu::noinline]] void CountSlow(std::int64_t bytes, std::int64_t count,
                                     std::int64_t padding);
    void CountAllocation(std::size_t size, std::size_t padding)
    {
        Count(static_cast<std::int64_t>(size), 1, static_cast<std::int64_t>(padding));
    }
    void CountFree(std::size_t size, std::size_t padding)
    {
        Count(-static_cast<std::int64_t>(size), -1, -static_cast<std::int64_t>(padding));
    }
    [[gnu::noinline]] void CountSharedSlot(std::int64_t bytes, std::int64_t count,
                                           std::int64_t padding);
    // Makes the slot the one the peak follows, folding the peak of the previous one.
    [[gnu::noinline]] void FollowPeakOf(int slot);
    // Folds the followed slot's highest bytes into the peak; called with the lock held.
    void FoldPeak() const;
    std::int64_t SumOf(std::atomic<std::int64_t> ThreadCounters::* field) const;

    // Read on every call, written rarely.
    alignas(64) std::uint64_t m_Key;
    std::atomic<int> m_PeakSlot{-1};
    // The bytes of the other slots when the followed slot became so.
    std::int64_t m_PeakBase = 0;
    mutable std::atomic<std::int64_t> m_Peak{0};
    PageStartBlock* m_PageStartBlocks = nullptr;
    // Guards the peak's following and the page-start list.
    mutable AllocatorLock m_Lock;
    ThreadCounters m_Counters[kMaxThreadSlots + 1];
};

// The member definitions stay visible so that tests can run the allocator over a system heap
// that places or refuses blocks on demand.

namespace VeltaDefaultAllocatorDetail
{
inline constexpr unsigned char kPaddingFill = 0xAA;
// The top 16 bits of every key: no user-space address and no size word has them, so neither
// passes for a check word.
inline constexpr std::uint64_t kKeyTopBits = 0xa11c000000000000ull;

inline std::uint64_t KeyFor(const void* allocator, std::uint32_t identifier)
{
    std::uint64_t mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(allocator)) ^
                          (std::uint64_t(identifier) * 0x9e3779b97f4a7c15ull);
    mixed ^= mixed >> 29;
    mixed *= 0xbf58476d1ce4e5b9ull;
    mixed ^= mixed >> 32;
    return kKeyTopBits | (mixed & 0x0000ffffffffffffull);
}

inline std::uintptr_t AlignUp(std::uintptr_t value, std::size_t align)
{
    return (value + (align - 1)) & ~std::uintptr_t(align - 1);
}
} // namespace VeltaDefaultAllocatorDetail

template <class LLAlloc>
VeltaDefaultAllocator<LLAlloc>::VeltaDefaultAllocator(const char* name)
    : BaseAllocator(name), m_Key(VeltaDefaultAllocatorDetail::KeyFor(this, m_AllocatorIdentifier))
{
    for (ThreadCounters& counters : m_Counters)
    {
        std::fill(std::begin(counters.cachedCount), std::end(counters.cachedCount), 0);
        std::fill(std::begin(counters.cached), std::end(counters.cached), nullptr);
    }
}

template <class LLAlloc>
VeltaDefaultAllocator<LLAlloc>::~VeltaDefaultAllocator()
{
    if constexpr (kThreadCache)
    {
        for (ThreadCounters& counters : m_Counters)
            FreeCachedBlocks(counters);
    }
    while (PageStartBlock* record = m_PageStartBlocks)
    {
        m_PageStartBlocks = record->next;
        LLAlloc::Free(record, sizeof(PageStartBlock));
    }
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::WriteHeader(unsigned char* pointer, std::size_t size,
                                                        std::size_t padding) const
{
    std::uint64_t sizeWord = static_cast<std::uint64_t>(size) << 1;
    if (padding != 0) [[unlikely]]
    {
        unsigned char* raw = pointer - kHeaderSize - padding;
        std::memset(raw, VeltaDefaultAllocatorDetail::kPaddingFill, padding);
        const std::int32_t stored = static_cast<std::int32_t>(padding);
        std::memcpy(pointer - kHeaderSize - 4, &stored, 4);
        sizeWord |= 1;
    }
    const std::uint64_t check = CheckWordOf(pointer);
    std::memcpy(pointer - 16, &check, 8);
    std::memcpy(pointer - 8, &sizeWord, 8);
}

template <class LLAlloc>
inline std::size_t VeltaDefaultAllocator<LLAlloc>::PaddingOf(const void* pointer,
                                                             std::uint64_t sizeWord)
{
    if ((sizeWord & 1) == 0) [[likely]]
        return 0;
    std::int32_t padding;
    std::memcpy(&padding, static_cast<const unsigned char*>(pointer) - kHeaderSize - 4, 4);
    return static_cast<std::size_t>(padding);
}

template <class LLAlloc>
inline void* VeltaDefaultAllocator<LLAlloc>::Allocate(std::size_t size, std::size_t align)
{
    if (align <= LLAlloc::kAlignment && size <= kLargestPlainSize) [[likely]]
    {
        if constexpr (kThreadCache)
        {
            if (size <= kCachedLargestSize)
            {
                if (void* cached = TakeCached(size))
                    return cached;
            }
        }
        const std::size_t rawSize = RawSizeFor(size);
        auto* raw = static_cast<unsigned char*>(LLAlloc::Malloc(rawSize));
        if (!raw) [[unlikely]]
            return nullptr;
        unsigned char* pointer = raw + kHeaderSize;
        if (IsPageStart(pointer)) [[unlikely]]
            return ReplacePageStartBlock(raw, rawSize, size, align);
        WriteHeader(pointer, size, 0);
        CountAllocation(size, 0);
        return pointer;
    }
    return AllocateGeneral(size, align);
}

template <class LLAlloc>
inline void* VeltaDefaultAllocator<LLAlloc>::TakeCached(std::size_t size)
{
    const auto slot = static_cast<unsigned>(ThreadSlotIndexIfAssigned());
    if (slot >= unsigned(kMaxThreadSlots)) [[unlikely]]
        return nullptr;
    ThreadCounters& counters = m_Counters[slot];
    const int sizeClass = CacheClassOf(size);
    auto* pointer = static_cast<unsigned char*>(counters.cached[sizeClass]);
    if (!pointer)
        return nullptr;
    counters.cached[sizeClass] = CacheLinkOf(pointer);
    --counters.cachedCount[sizeClass];
    ASAN_UNPOISON_MEMORY_REGION(pointer, std::size_t(sizeClass) * 16);
    WriteHeader(pointer, size, 0);
    CountIn(static_cast<int>(slot), static_cast<std::int64_t>(size), 1, 0);
    return pointer;
}

template <class LLAlloc>
inline bool VeltaDefaultAllocator<LLAlloc>::KeepCached(void* pointer, std::size_t size)
{
    const auto slot = static_cast<unsigned>(ThreadSlotIndexIfAssigned());
    if (slot >= unsigned(kMaxThreadSlots)) [[unlikely]]
        return false;
    ThreadCounters& counters = m_Counters[slot];
    const int sizeClass = CacheClassOf(size);
    if (counters.cachedCount[sizeClass] >= kCacheDepth)
        return false;
    ++counters.cachedCount[sizeClass];
    ClearCheckWord(pointer);
    CacheLinkOf(pointer) = counters.cached[sizeClass];
    counters.cached[sizeClass] = pointer;
    ASAN_POISON_MEMORY_REGION(pointer, std::size_t(sizeClass) * 16);
    CountIn(static_cast<int>(slot), -static_cast<std::int64_t>(size), -1, 0);
    return true;
}

template <class LLAlloc>
void VeltaDefaultAllocator<LLAlloc>::FreeCachedBlocks(ThreadCounters& counters)
{
    for (int sizeClass = 0; sizeClass < kCacheClasses; ++sizeClass)
    {
        while (auto* pointer = static_cast<unsigned char*>(counters.cached[sizeClass]))
        {
            counters.cached[sizeClass] = CacheLinkOf(pointer);
            ASAN_UNPOISON_MEMORY_REGION(pointer, std::size_t(sizeClass) * 16);
            LLAlloc::Free(pointer - kHeaderSize, std::size_t(sizeClass) * 16 + kHeaderSize);
        }
        counters.cachedCount[sizeClass] = 0;
    }
}

template <class LLAlloc>
void VeltaDefaultAllocator<LLAlloc>::ThreadCleanup()
{
    if constexpr (kThreadCache)
    {
        const auto slot = static_cast<unsigned>(ThreadSlotIndexIfAssigned());
        if (slot < unsigned(kMaxThreadSlots))
            FreeCachedBlocks(m_Counters[slot]);
    }
}

template <class LLAlloc>
void* VeltaDefaultAllocator<LLAlloc>::AllocateGeneral(std::size_t size, std::size_t align)
{
    align = std::max(align, LLAlloc::kAlignment);
    if (align >= kPageSize)
        return AllocatePageStart(size, align);
    // The header, and the worst padding that reaches the alignment from the system's.
    std::size_t rawSize;
    if (__builtin_add_overflow(size, kHeaderSize + align - LLAlloc::kAlignment, &rawSize))
        return nullptr;
    auto* raw = static_cast<unsigned char*>(LLAlloc::Malloc(rawSize));
    if (!raw)
        return nullptr;
    auto* pointer = reinterpret_cast<unsigned char*>(
        VeltaDefaultAllocatorDetail::AlignUp(reinterpret_cast<std::uintptr_t>(raw) + kHeaderSize,
                                             align));
    if (IsPageStart(pointer))
        return ReplacePageStartBlock(raw, rawSize, size, align);
    const std::size_t padding = static_cast<std::size_t>(pointer - raw) - kHeaderSize;
    WriteHeader(pointer, size, padding);
    CountAllocation(size, padding);
    return pointer;
}

template <class LLAlloc>
void* VeltaDefaultAllocator<LLAlloc>::ReplacePageStartBlock(unsigned char* raw,
                                                            std::size_t rawSize,
                                                            std::size_t size, std::size_t align)
{
    // A block one alignment step larger: moved up by that step when it would start a page
    // too. The first block is given back only now, so that the system does not hand it out
    // again.
    align = std::max(align, kHeaderSize);
    std::size_t largerSize;
    unsigned char* larger = nullptr;
    if (!__builtin_add_overflow(size, kHeaderSize + 2 * align - LLAlloc::kAlignment, &largerSize))
        larger = static_cast<unsigned char*>(LLAlloc::Malloc(largerSize));
    LLAlloc::Free(raw, rawSize);
    if (!larger)
        return nullptr;
    auto* pointer = reinterpret_cast<unsigned char*>(VeltaDefaultAllocatorDetail::AlignUp(
        reinterpret_cast<std::uintptr_t>(larger) + kHeaderSize, align));
    if (IsPageStart(pointer))
        pointer += align;
    const std::size_t padding = static_cast<std::size_t>(pointer - larger) - kHeaderSize;
    WriteHeader(pointer, size, padding);
    CountAllocation(size, padding);
    return pointer;
}

template <class LLAlloc>
void* VeltaDefaultAllocator<LLAlloc>::AllocatePageStart(std::size_t size, std::size_t align)
{
    std::size_t rawSize;
    if (__builtin_add_overflow(size, kHeaderSize + align, &rawSize))
        return nullptr;
    auto* record = static_cast<PageStartBlock*>(LLAlloc::Malloc(sizeof(PageStartBlock)));
    auto* raw = record ? static_cast<unsigned char*>(LLAlloc::Malloc(rawSize)) : nullptr;
    if (!raw)
    {
        if (record)
            LLAlloc::Free(record, sizeof(PageStartBlock));
        return nullptr;
    }
    auto* pointer = reinterpret_cast<unsigned char*>(VeltaDefaultAllocatorDetail::AlignUp(
        reinterpret_cast<std::uintptr_t>(raw) + kHeaderSize, align));
    const std::size_t padding = static_cast<std::size_t>(pointer - raw) - kHeaderSize;
    WriteHeader(pointer, size, padding);
    record->pointer = pointer;
    {
        AllocatorLockScope lock(m_Lock);
        record->next = m_PageStartBlocks;
        m_PageStartBlocks = record;
    }
    CountAllocation(size, padding);
    return pointer;
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    // Memory that is not this allocator's is not its to free.
    TryDeallocate(pointer);
}

template <class LLAlloc>
inline bool VeltaDefaultAllocator<LLAlloc>::TryDeallocate(void* pointer)
{
    if (IsPageStart(pointer)) [[unlikely]]
        return TryDeallocatePageStart(pointer);
    std::uint64_t sizeWord;
    if (!HeaderIsMine(pointer, sizeWord)) [[unlikely]]
        return false;
    FreeBlock(pointer, sizeWord);
    return true;
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::FreeBlock(void* pointer, std::uint64_t sizeWord)
{
    const std::size_t size = static_cast<std::size_t>(sizeWord >> 1);
    if constexpr (kThreadCache)
    {
        // Unpadded and of a cached size.
        if (sizeWord <= (kCachedLargestSize << 1) && (sizeWord & 1) == 0 &&
            KeepCached(pointer, size))
            return;
    }
    FreeToSystem(pointer, sizeWord);
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::FreeToSystem(void* pointer, std::uint64_t sizeWord)
{
    const std::size_t size = static_cast<std::size_t>(sizeWord >> 1);
    const std::size_t padding = PaddingOf(pointer, sizeWord);
    // A stale copy of the header must not pass the check once the block is gone.
    ClearCheckWord(pointer);
    CountFree(size, padding);
    LLAlloc::Free(static_cast<unsigned char*>(pointer) - kHeaderSize - padding,
                  RawSizeFor(size) + padding);
}

template <class LLAlloc>
bool VeltaDefaultAllocator<LLAlloc>::TryDeallocatePageStart(void* pointer)
{
    if (!pointer)
        return false;
    {
        AllocatorLockScope lock(m_Lock);
        PageStartBlock** link = &m_PageStartBlocks;
        while (*link && (*link)->pointer != pointer)
            link = &(*link)->next;
        PageStartBlock* record = *link;
        if (!record)
            return false;
        *link = record->next;
        LLAlloc::Free(record, sizeof(PageStartBlock));
    }
    std::uint64_t check;
    std::uint64_t sizeWord;
    ReadHeader(pointer, check, sizeWord);
    // Never cached: a cached block must not start a page.
    FreeToSystem(pointer, sizeWord);
    return true;
}

template <class LLAlloc>
bool VeltaDefaultAllocator<LLAlloc>::IsListedPageStart(const void* pointer)
{
    AllocatorLockScope lock(m_Lock);
    for (const PageStartBlock* record = m_PageStartBlocks; record; record = record->next)
    {
        if (record->pointer == pointer)
            return true;
    }
    return false;
}

template <class LLAlloc>
bool VeltaDefaultAllocator<LLAlloc>::OwnsPointer(const void* pointer)
{
    if (!pointer)
        return false;
    if (IsPageStart(pointer))
        return IsListedPageStart(pointer);
    std::uint64_t sizeWord;
    return HeaderIsMine(pointer, sizeWord);
}

template <class LLAlloc>
std::size_t VeltaDefaultAllocator<LLAlloc>::BlockSizeOf(const void* pointer)
{
    std::uint64_t sizeWord;
    std::memcpy(&sizeWord, static_cast<const unsigned char*>(pointer) - 8, 8);
    return static_cast<std::size_t>(sizeWord >> 1);
}

template <class LLAlloc>
void* VeltaDefaultAllocator<LLAlloc>::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (!pointer)
        return Allocate(size, align);
    if (!OwnsPointer(pointer))
        return nullptr;
    std::uint64_t check;
    std::uint64_t sizeWord;
    ReadHeader(pointer, check, sizeWord);
    const std::size_t oldSize = static_cast<std::size_t>(sizeWord >> 1);
    if (align > LLAlloc::kAlignment || (sizeWord & 1) != 0 || size > kLargestPlainSize ||
        IsPageStart(pointer))
        return ReallocateMoving(pointer, oldSize, size, align);

    // An unpadded block keeps its layout: the system may resize it in place. Its check word
    // is cleared meanwhile, so that the old place does not keep a valid one when it moves.
    ClearCheckWord(pointer);
    unsigned char* raw = static_cast<unsigned char*>(pointer) - kHeaderSize;
    auto* resized = static_cast<unsigned char*>(LLAlloc::Realloc(raw, RawSizeFor(size)));
    if (!resized)
    {
        // The system left the old block as it was: it stays this allocator's.
        WriteHeader(static_cast<unsigned char*>(pointer), oldSize, 0);
        return nullptr;
    }
    CountFree(oldSize, 0);
    unsigned char* moved = resized + kHeaderSize;
    if (IsPageStart(moved))
    {
        // The moved data is copied once more into a block that does not start a page.
        void* placed = Allocate(size, align);
        if (placed)
            std::memcpy(placed, moved, std::min(size, oldSize));
        LLAlloc::Free(resized, RawSizeFor(size));
        return placed;
    }
    WriteHeader(moved, size, 0);
    CountAllocation(size, 0);
    return moved;
}

template <class LLAlloc>
void* VeltaDefaultAllocator<LLAlloc>::ReallocateMoving(void* pointer, std::size_t oldSize,
                                                       std::size_t size, std::size_t align)
{
    void* moved = Allocate(size, align);
    if (!moved)
        return nullptr;
    std::memcpy(moved, pointer, std::min(size, oldSize));
    TryDeallocate(pointer);
    return moved;
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::Count(std::int64_t bytes, std::int64_t count,
                                                  std::int64_t padding)
{
    // Unsigned, so that one test sends both "no number yet" and the shared slot aside.
    const auto slot = static_cast<unsigned>(ThreadSlotIndexIfAssigned());
    if (slot >= unsigned(kMaxThreadSlots)) [[unlikely]]
        CountSlow(bytes, count, padding);
    else
        CountIn(static_cast<int>(slot), bytes, count, padding);
}

template <class LLAlloc>
void VeltaDefaultAllocator<LLAlloc>::CountSlow(std::int64_t bytes, std::int64_t count,
                                               std::int64_t padding)
{
    const int slot = ThreadSlotIndex();
    if (slot == kSharedThreadSlot)
        CountSharedSlot(bytes, count, padding);
    else
        CountIn(slot, bytes, count, padding);
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::CountIn(int slot, std::int64_t bytes,
                                                    std::int64_t count, std::int64_t padding)
{
    ThreadCounters& counters = m_Counters[slot];
    const std::int64_t own = counters.bytes.load(std::memory_order_relaxed) + bytes;
    counters.bytes.store(own, std::memory_order_relaxed);
    counters.count.store(counters.count.load(std::memory_order_relaxed) + count,
                         std::memory_order_relaxed);
    if (padding != 0) [[unlikely]]
        counters.padding.store(counters.padding.load(std::memory_order_relaxed) + padding,
                               std::memory_order_relaxed);
    // Only allocations can raise the peak.
    if (bytes <= 0)
        return;
    if (m_PeakSlot.load(std::memory_order_relaxed) != slot) [[unlikely]]
        FollowPeakOf(slot);
    else if (own > counters.high.load(std::memory_order_relaxed))
        counters.high.store(own, std::memory_order_relaxed);
}

template <class LLAlloc>
void VeltaDefaultAllocator<LLAlloc>::CountSharedSlot(std::int64_t bytes, std::int64_t count,
                                                     std::int64_t padding)
{
    // Threads without a slot of their own share this one, always under the lock.
    AllocatorLockScope lock(m_Lock);
    ThreadCounters& counters = m_Counters[kSharedThreadSlot];
    const std::int64_t total = counters.bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    counters.count.fetch_add(count, std::memory_order_relaxed);
    counters.padding.fetch_add(padding, std::memory_order_relaxed);
    if (bytes <= 0)
        return;
    if (m_PeakSlot.load(std::memory_order_relaxed) != kSharedThreadSlot)
    {
        FoldPeak();
        const std::int64_t all = SumOf(&ThreadCounters::bytes);
        m_Peak.store(std::max(m_Peak.load(std::memory_order_relaxed), all),
                     std::memory_order_relaxed);
        m_PeakBase = all - total;
        counters.high.store(total, std::memory_order_relaxed);
        m_PeakSlot.store(kSharedThreadSlot, std::memory_order_relaxed);
    }
    else if (total > counters.high.load(std::memory_order_relaxed))
    {
        counters.high.store(total, std::memory_order_relaxed);
    }
}

template <class LLAlloc>
void VeltaDefaultAllocator<LLAlloc>::FollowPeakOf(int slot)
{
    AllocatorLockScope lock(m_Lock);
    FoldPeak();
    ThreadCounters& counters = m_Counters[slot];
    const std::int64_t own = counters.bytes.load(std::memory_order_relaxed);
    const std::int64_t all = SumOf(&ThreadCounters::bytes);
    m_Peak.store(std::max(m_Peak.load(std::memory_order_relaxed), all), std::memory_order_relaxed);
    m_PeakBase = all - own;
    counters.high.store(own, std::memory_order_relaxed);
    m_PeakSlot.store(slot, std::memory_order_relaxed);
}

template <class LLAlloc>
void VeltaDefaultAllocator<LLAlloc>::FoldPeak() const
{
    const int followed = m_PeakSlot.load(std::memory_order_relaxed);
    if (followed < 0)
        return;
    const std::int64_t candidate =
        m_PeakBase + m_Counters[followed].high.load(std::memory_order_relaxed);
    if (candidate > m_Peak.load(std::memory_order_relaxed))
        m_Peak.store(candidate, std::memory_order_relaxed);
}

template <class LLAlloc>
std::int64_t
VeltaDefaultAllocator<LLAlloc>::SumOf(std::atomic<std::int64_t> ThreadCounters::* field) const
{
    std::int64_t sum = (m_Counters[kSharedThreadSlot].*field).load(std::memory_order_relaxed);
    const int used = ThreadSlotsEverTaken();
    for (int slot = 0; slot < used; ++slot)
        sum += (m_Counters[slot].*field).load(std::memory_order_relaxed);
    return sum;
}

template <class LLAlloc>
std::uint64_t VeltaDefaultAllocator<LLAlloc>::BytesInUse() const
{
    // A block freed by another thread than its allocating one may be seen freed first.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(SumOf(&ThreadCounters::bytes), 0));
}

template <class LLAlloc>
std::int32_t VeltaDefaultAllocator<LLAlloc>::AllocationCount() const
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(SumOf(&ThreadCounters::count), 0));
}

template <class LLAlloc>
std::uint64_t VeltaDefaultAllocator<LLAlloc>::OverheadBytes() const
{
    const std::int64_t overhead = SumOf(&ThreadCounters::count) * std::int64_t(kHeaderSize) +
                                  SumOf(&ThreadCounters::padding);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(overhead, 0));
}

template <class LLAlloc>
std::uint64_t VeltaDefaultAllocator<LLAlloc>::BytesReserved() const
{
    return BytesInUse() + OverheadBytes();
}

template <class LLAlloc>
std::uint64_t VeltaDefaultAllocator<LLAlloc>::PeakBytes() const
{
    AllocatorLockScope lock(m_Lock);
    FoldPeak();
    const std::int64_t peak =
        std::max(m_Peak.load(std::memory_order_relaxed), SumOf(&ThreadCounters::bytes));
    m_Peak.store(peak, std::memory_order_relaxed);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(peak, 0));
}

extern template class VeltaDefaultAllocator<LowLevelAllocator>;
