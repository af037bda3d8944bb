#pragma once

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/AllocatorLock.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Player/Memory/LowLevelAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The engine's general heap allocator: blocks come from the system heap with an 8-byte header
// (and 0xAA padding when the alignment asks for it) below the returned pointer, and every
// block is recorded in an address registry, one bit per 16-byte granule, so that ownership can
// be answered without touching the block.
template <class LLAlloc>
class VeltaDefaultAllocator final : public BaseAllocator
{
public:
    // Distinct 4 GiB regions (values of an address's bits 32-63) the registry can record.
    static constexpr int kRootCount = 64;
    // Bookkeeping counted per block in the statistics.
    static constexpr std::uint64_t kBlockOverhead = 23;

    explicit VeltaDefaultAllocator(const char* name);
    ~VeltaDefaultAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;

private:
    struct Leaf;
    struct Level3;
    struct Level2;
    struct Level1;
    struct Root
    {
        std::uint32_t highAddress;
        Level1* table;
    };

    enum class RegisterResult
    {
        Recorded,
        OutOfMemory,
        OutOfRoots,
    };
    // Register and Unregister go through the leaf cache; the walks take the tables.
    RegisterResult Register(const void* pointer);
    [[gnu::noinline]] RegisterResult RegisterWalk(const void* pointer);
    // Records the block and counts it; false when it could not be recorded (the reason is
    // logged here, outside the lock, as the log may allocate).
    bool RecordBlock(const void* pointer, std::size_t size);
    bool Unregister(const void* pointer);
    [[gnu::noinline]] bool UnregisterWalk(const void* pointer);
    bool IsRegistered(const void* pointer) const;
    static std::uintptr_t LeafKeyOf(const void* pointer)
    {
        return reinterpret_cast<std::uintptr_t>(pointer) >> 13;
    }
    Root* FindRoot(std::uint32_t highAddress);
    const Root* FindRoot(std::uint32_t highAddress) const;
    // The root of a high address, taking a free one when none has it yet; null with the
    // reason in `failure` when none can be had.
    [[gnu::noinline]] Root* TakeRoot(std::uint32_t highAddress, RegisterResult& failure);
    void AddBlockStatistics(std::size_t size);
    void RemoveBlockStatistics(std::size_t size);
    // Returns the system block of a user pointer whose header word is `header`.
    void FreeBlock(void* pointer, std::uint64_t header);

    Root m_Roots[kRootCount];
    // Roots past this index have never held a table: lookups stop here (a process's heap
    // usually spans one or two 4 GiB regions).
    int m_RootsEverTaken = 0;
    // Recently used leaves, by their address bits 13-63, so that lookups skip the walk down the
    // tables. A leaf has one slot (its key's low bits), emptied when the leaf is freed.
    struct CachedLeaf
    {
        std::uintptr_t key;
        Leaf* leaf;
    };
    static constexpr int kLeafCacheSize = 64;
    static constexpr std::uintptr_t kNoCachedLeaf = ~std::uintptr_t(0);
    CachedLeaf& CacheSlotOf(std::uintptr_t key) { return m_LeafCache[key & (kLeafCacheSize - 1)]; }
    const CachedLeaf& CacheSlotOf(std::uintptr_t key) const
    {
        return m_LeafCache[key & (kLeafCacheSize - 1)];
    }
    CachedLeaf m_LeafCache[kLeafCacheSize];
    // Guards the registry and the statistics.
    AllocatorLock m_Lock;
};

// The member definitions stay visible so that tests can run the allocator over a system heap
// that moves or refuses blocks on demand.

// Address registry tables: the low 32 bits of an address pick, in turn, a level-1 entry (bits
// 25-31), a level-2 entry (bits 18-24), a level-3 entry (bits 13-17), a leaf word (bits 9-12)
// and a bit (bits 4-8). Every table counts its non-empty children; a leaf counts its set bits.
template <class LLAlloc>
struct VeltaDefaultAllocator<LLAlloc>::Leaf
{
    std::uint32_t words[16];
    std::uint32_t count;
};

template <class LLAlloc>
struct VeltaDefaultAllocator<LLAlloc>::Level3
{
    Leaf* children[32];
    std::uint32_t count;
};

template <class LLAlloc>
struct VeltaDefaultAllocator<LLAlloc>::Level2
{
    Level3* children[128];
    std::uint32_t count;
};

template <class LLAlloc>
struct VeltaDefaultAllocator<LLAlloc>::Level1
{
    Level2* children[128];
    std::uint32_t count;
};

namespace VeltaDefaultAllocatorDetail
{
inline constexpr unsigned char kPaddingFill = 0xAA;
inline constexpr std::size_t kHeaderSize = 8;

struct RegistryIndex
{
    unsigned level1, level2, level3, word;
    std::uint32_t bit;
};

inline RegistryIndex IndexOf(const void* pointer)
{
    const std::uint32_t low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
    return {(low >> 25) & 127u, (low >> 18) & 127u, (low >> 13) & 31u, (low >> 9) & 15u,
            1u << ((low >> 4) & 31u)};
}

inline std::uint32_t HighAddressOf(const void* pointer)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer) >> 32);
}

inline std::uint64_t& HeaderOf(const void* pointer)
{
    return *reinterpret_cast<std::uint64_t*>(
        const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) - kHeaderSize);
}

inline std::size_t SizeOf(const void* pointer)
{
    return static_cast<std::size_t>(HeaderOf(pointer) >> 1);
}

inline std::size_t PaddingOf(const void* pointer)
{
    if ((HeaderOf(pointer) & 1) == 0)
        return 0;
    std::int32_t padding;
    std::memcpy(&padding, static_cast<const unsigned char*>(pointer) - kHeaderSize - 4, 4);
    return static_cast<std::size_t>(padding);
}

inline unsigned char* RawBlockOf(const void* pointer)
{
    return const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) - kHeaderSize -
           PaddingOf(pointer);
}

// The padding that puts the user pointer (after the header) on the alignment.
inline std::size_t PaddingFor(const unsigned char* raw, std::size_t align)
{
    return (align - 1) & (0 - (reinterpret_cast<std::uintptr_t>(raw) + kHeaderSize));
}

// Writes the padding and the header into a raw block and answers the user pointer.
inline unsigned char* WriteHeader(unsigned char* raw, std::size_t padding, std::size_t size)
{
    unsigned char* header = raw + padding;
    std::uint64_t word = static_cast<std::uint64_t>(size) << 1;
    if (padding > 0)
    {
        // The system heap's blocks are 16-byte aligned, so the usual padding is 8 bytes.
        if (padding == 8)
            std::memcpy(raw, "\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA", 8);
        else
            std::memset(raw, kPaddingFill, padding);
        const std::int32_t stored = static_cast<std::int32_t>(padding);
        std::memcpy(header - 4, &stored, 4);
        word |= 1;
    }
    std::memcpy(header, &word, kHeaderSize);
    return header + kHeaderSize;
}

// Block sizes: the header and the worst-case padding of the alignment around the user data.
inline bool RawSizeFor(std::size_t size, std::size_t align, std::size_t& rawSize)
{
    return !__builtin_add_overflow(size, align + kHeaderSize - 1, &rawSize);
}

template <class Table>
Table* NewTable(std::uint64_t& overhead)
{
    Table* table = static_cast<Table*>(CheckedArrayAllocate(1, sizeof(Table)));
    if (table)
        overhead += sizeof(Table);
    return table;
}

template <class Table>
void FreeTable(Table* table, std::uint64_t& overhead)
{
    std::free(table);
    overhead -= sizeof(Table);
}
} // namespace VeltaDefaultAllocatorDetail

template <class LLAlloc>
VeltaDefaultAllocator<LLAlloc>::VeltaDefaultAllocator(const char* name) : BaseAllocator(name)
{
    for (Root& root : m_Roots)
        root = {0, nullptr};
    for (CachedLeaf& cached : m_LeafCache)
        cached = {kNoCachedLeaf, nullptr};
}

template <class LLAlloc>
VeltaDefaultAllocator<LLAlloc>::~VeltaDefaultAllocator() = default;

template <class LLAlloc>
inline void* VeltaDefaultAllocator<LLAlloc>::Allocate(std::size_t size, std::size_t align)
{
    std::size_t rawSize;
    if (!VeltaDefaultAllocatorDetail::RawSizeFor(size, align, rawSize)) [[unlikely]]
        return nullptr;
    unsigned char* raw = static_cast<unsigned char*>(LLAlloc::Malloc(rawSize));
    if (!raw) [[unlikely]]
        return nullptr;
    unsigned char* pointer = VeltaDefaultAllocatorDetail::WriteHeader(
        raw, VeltaDefaultAllocatorDetail::PaddingFor(raw, align), size);
    if (RecordBlock(pointer, size)) [[likely]]
        return pointer;
    // A block that the registry cannot record could never be told apart from foreign memory
    // when it is freed, so it is not handed out.
    LLAlloc::Free(raw, rawSize);
    return nullptr;
}

template <class LLAlloc>
inline bool VeltaDefaultAllocator<LLAlloc>::RecordBlock(const void* pointer, std::size_t size)
{
    RegisterResult result;
    {
        AllocatorLockScope lock(m_Lock);
        result = Register(pointer);
        if (result == RegisterResult::Recorded) [[likely]]
        {
            AddBlockStatistics(size);
            return true;
        }
    }
    if (result == RegisterResult::OutOfRoots)
        ErrorString("Using memoryadresses from more that 16GB of memory");
    return false;
}

template <class LLAlloc>
void* VeltaDefaultAllocator<LLAlloc>::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (!pointer)
        return Allocate(size, align);

    const std::size_t oldSize = VeltaDefaultAllocatorDetail::SizeOf(pointer);
    const std::size_t oldPadding = VeltaDefaultAllocatorDetail::PaddingOf(pointer);
    const std::size_t keptSize = std::min(size, oldSize);
    std::size_t rawSize;
    if (!VeltaDefaultAllocatorDetail::RawSizeFor(size, align, rawSize))
        return nullptr;
    // The kept data must still lie inside the resized block at its old offset, also when the
    // new alignment is smaller than the old padding.
    rawSize = std::max(rawSize, oldPadding + VeltaDefaultAllocatorDetail::kHeaderSize + keptSize);

    {
        AllocatorLockScope lock(m_Lock);
        if (!Unregister(pointer))
            return nullptr;
        RemoveBlockStatistics(oldSize);
    }

    unsigned char* oldRaw = VeltaDefaultAllocatorDetail::RawBlockOf(pointer);
    unsigned char* raw = static_cast<unsigned char*>(LLAlloc::Realloc(oldRaw, rawSize));
    if (!raw)
    {
        // The system left the old block as it was: it stays this allocator's.
        RecordBlock(pointer, oldSize);
        return nullptr;
    }

    const std::size_t padding = VeltaDefaultAllocatorDetail::PaddingFor(raw, align);
    if (padding != oldPadding)
        std::memmove(raw + padding + VeltaDefaultAllocatorDetail::kHeaderSize,
                     raw + oldPadding + VeltaDefaultAllocatorDetail::kHeaderSize, keptSize);
    unsigned char* moved = VeltaDefaultAllocatorDetail::WriteHeader(raw, padding, size);
    if (RecordBlock(moved, size))
        return moved;
    LLAlloc::Free(raw, rawSize);
    return nullptr;
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    // Memory this allocator never recorded is not its to free.
    TryDeallocate(pointer);
}

template <class LLAlloc>
inline bool VeltaDefaultAllocator<LLAlloc>::TryDeallocate(void* pointer)
{
    // The ownership test and the free in one pass over the registry. The header is read only
    // once the registry says the block is this allocator's: below a foreign pointer there may
    // be nothing to read.
    if (!pointer) [[unlikely]]
        return false;
    std::uint64_t header;
    {
        AllocatorLockScope lock(m_Lock);
        if (!Unregister(pointer)) [[unlikely]]
            return false;
        header = VeltaDefaultAllocatorDetail::HeaderOf(pointer);
        RemoveBlockStatistics(static_cast<std::size_t>(header >> 1));
    }
    FreeBlock(pointer, header);
    return true;
}

template <class LLAlloc>
bool VeltaDefaultAllocator<LLAlloc>::OwnsPointer(const void* pointer)
{
    if (!pointer)
        return false;
    AllocatorLockScope lock(m_Lock);
    return IsRegistered(pointer);
}

template <class LLAlloc>
std::size_t VeltaDefaultAllocator<LLAlloc>::BlockSizeOf(const void* pointer)
{
    return VeltaDefaultAllocatorDetail::SizeOf(pointer);
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::FreeBlock(void* pointer, std::uint64_t header)
{
    unsigned char* raw =
        static_cast<unsigned char*>(pointer) - VeltaDefaultAllocatorDetail::kHeaderSize;
    if (header & 1)
        raw -= VeltaDefaultAllocatorDetail::PaddingOf(pointer);
    LLAlloc::Free(raw, static_cast<std::size_t>(header >> 1) + 31);
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::AddBlockStatistics(std::size_t size)
{
    m_BytesInUse += size;
    UpdatePeak();
    ++m_NumAllocations;
    m_BytesReserved += size + kBlockOverhead;
    m_OverheadBytes += kBlockOverhead;
}

template <class LLAlloc>
inline void VeltaDefaultAllocator<LLAlloc>::RemoveBlockStatistics(std::size_t size)
{
    m_BytesInUse -= size;
    --m_NumAllocations;
    m_BytesReserved -= size + kBlockOverhead;
    m_OverheadBytes -= kBlockOverhead;
}

template <class LLAlloc>
typename VeltaDefaultAllocator<LLAlloc>::Root*
VeltaDefaultAllocator<LLAlloc>::FindRoot(std::uint32_t highAddress)
{
    for (int i = 0; i < m_RootsEverTaken; ++i)
    {
        Root& root = m_Roots[i];
        if (root.table && root.highAddress == highAddress)
            return &root;
    }
    return nullptr;
}

template <class LLAlloc>
const typename VeltaDefaultAllocator<LLAlloc>::Root*
VeltaDefaultAllocator<LLAlloc>::FindRoot(std::uint32_t highAddress) const
{
    return const_cast<VeltaDefaultAllocator*>(this)->FindRoot(highAddress);
}

template <class LLAlloc>
typename VeltaDefaultAllocator<LLAlloc>::Root*
VeltaDefaultAllocator<LLAlloc>::TakeRoot(std::uint32_t highAddress, RegisterResult& failure)
{
    if (Root* root = FindRoot(highAddress))
        return root;
    for (int i = 0; i < kRootCount; ++i)
    {
        Root& root = m_Roots[i];
        if (!root.table)
        {
            root.table = VeltaDefaultAllocatorDetail::NewTable<Level1>(m_OverheadBytes);
            if (!root.table)
            {
                failure = RegisterResult::OutOfMemory;
                return nullptr;
            }
            root.highAddress = highAddress;
            m_RootsEverTaken = std::max(m_RootsEverTaken, i + 1);
            return &root;
        }
    }
    failure = RegisterResult::OutOfRoots;
    return nullptr;
}

namespace VeltaDefaultAllocatorDetail
{
// Sets the granule's bit in a leaf; answers false when it was set already.
inline bool SetGranule(std::uint32_t& word, std::uint32_t& count, std::uint32_t bit)
{
    if ((word & bit) != 0)
        return false;
    word |= bit;
    ++count;
    return true;
}
} // namespace VeltaDefaultAllocatorDetail

template <class LLAlloc>
inline typename VeltaDefaultAllocator<LLAlloc>::RegisterResult
VeltaDefaultAllocator<LLAlloc>::Register(const void* pointer)
{
    const std::uintptr_t key = LeafKeyOf(pointer);
    CachedLeaf& cached = CacheSlotOf(key);
    if (cached.key != key) [[unlikely]]
        return RegisterWalk(pointer);
    const VeltaDefaultAllocatorDetail::RegistryIndex index =
        VeltaDefaultAllocatorDetail::IndexOf(pointer);
    VeltaDefaultAllocatorDetail::SetGranule(cached.leaf->words[index.word], cached.leaf->count,
                                            index.bit);
    return RegisterResult::Recorded;
}

template <class LLAlloc>
typename VeltaDefaultAllocator<LLAlloc>::RegisterResult
VeltaDefaultAllocator<LLAlloc>::RegisterWalk(const void* pointer)
{
    RegisterResult failure = RegisterResult::OutOfMemory;
    Root* root = TakeRoot(VeltaDefaultAllocatorDetail::HighAddressOf(pointer), failure);
    if (!root)
        return failure;
    const VeltaDefaultAllocatorDetail::RegistryIndex index =
        VeltaDefaultAllocatorDetail::IndexOf(pointer);
    Level1* level1 = root->table;
    Level2*& level2 = level1->children[index.level1];
    if (!level2)
    {
        if (!(level2 = VeltaDefaultAllocatorDetail::NewTable<Level2>(m_OverheadBytes)))
            return RegisterResult::OutOfMemory;
        ++level1->count;
    }
    Level3*& level3 = level2->children[index.level2];
    if (!level3)
    {
        if (!(level3 = VeltaDefaultAllocatorDetail::NewTable<Level3>(m_OverheadBytes)))
            return RegisterResult::OutOfMemory;
        ++level2->count;
    }
    Leaf*& leaf = level3->children[index.level3];
    if (!leaf)
    {
        if (!(leaf = VeltaDefaultAllocatorDetail::NewTable<Leaf>(m_OverheadBytes)))
            return RegisterResult::OutOfMemory;
        ++level3->count;
    }
    CacheSlotOf(LeafKeyOf(pointer)) = {LeafKeyOf(pointer), leaf};
    VeltaDefaultAllocatorDetail::SetGranule(leaf->words[index.word], leaf->count, index.bit);
    return RegisterResult::Recorded;
}

template <class LLAlloc>
inline bool VeltaDefaultAllocator<LLAlloc>::Unregister(const void* pointer)
{
    const std::uintptr_t key = LeafKeyOf(pointer);
    CachedLeaf& cached = CacheSlotOf(key);
    // The last block of a leaf takes the walk, which frees the emptied tables.
    if (cached.key != key || cached.leaf->count <= 1) [[unlikely]]
        return UnregisterWalk(pointer);
    const VeltaDefaultAllocatorDetail::RegistryIndex index =
        VeltaDefaultAllocatorDetail::IndexOf(pointer);
    std::uint32_t& word = cached.leaf->words[index.word];
    if ((word & index.bit) == 0)
        return false;
    word &= ~index.bit;
    --cached.leaf->count;
    return true;
}

template <class LLAlloc>
bool VeltaDefaultAllocator<LLAlloc>::UnregisterWalk(const void* pointer)
{
    const std::uintptr_t key = LeafKeyOf(pointer);
    CachedLeaf& cached = CacheSlotOf(key);
    Root* root = FindRoot(VeltaDefaultAllocatorDetail::HighAddressOf(pointer));
    if (!root)
        return false;
    const VeltaDefaultAllocatorDetail::RegistryIndex index =
        VeltaDefaultAllocatorDetail::IndexOf(pointer);
    Level1* level1 = root->table;
    Level2* level2 = level1->children[index.level1];
    Level3* level3 = level2 ? level2->children[index.level2] : nullptr;
    Leaf* leaf = level3 ? level3->children[index.level3] : nullptr;
    if (!leaf || (leaf->words[index.word] & index.bit) == 0)
        return false;

    leaf->words[index.word] &= ~index.bit;
    if (--leaf->count > 0)
    {
        // Its neighbours are likely to be freed next.
        cached = {key, leaf};
        return true;
    }
    if (cached.leaf == leaf)
        cached = {kNoCachedLeaf, nullptr};
    VeltaDefaultAllocatorDetail::FreeTable(leaf, m_OverheadBytes);
    level3->children[index.level3] = nullptr;
    if (--level3->count > 0)
        return true;
    VeltaDefaultAllocatorDetail::FreeTable(level3, m_OverheadBytes);
    level2->children[index.level2] = nullptr;
    if (--level2->count > 0)
        return true;
    VeltaDefaultAllocatorDetail::FreeTable(level2, m_OverheadBytes);
    level1->children[index.level1] = nullptr;
    if (--level1->count > 0)
        return true;
    VeltaDefaultAllocatorDetail::FreeTable(level1, m_OverheadBytes);
    root->table = nullptr;
    return true;
}

template <class LLAlloc>
bool VeltaDefaultAllocator<LLAlloc>::IsRegistered(const void* pointer) const
{
    const std::uintptr_t key = LeafKeyOf(pointer);
    const CachedLeaf& cached = CacheSlotOf(key);
    if (cached.key == key)
    {
        const VeltaDefaultAllocatorDetail::RegistryIndex index =
            VeltaDefaultAllocatorDetail::IndexOf(pointer);
        return (cached.leaf->words[index.word] & index.bit) != 0;
    }
    const Root* root = FindRoot(VeltaDefaultAllocatorDetail::HighAddressOf(pointer));
    if (!root)
        return false;
    const VeltaDefaultAllocatorDetail::RegistryIndex index =
        VeltaDefaultAllocatorDetail::IndexOf(pointer);
    const Level2* level2 = root->table->children[index.level1];
    const Level3* level3 = level2 ? level2->children[index.level2] : nullptr;
    const Leaf* leaf = level3 ? level3->children[index.level3] : nullptr;
    return leaf && (leaf->words[index.word] & index.bit) != 0;
}

extern template class VeltaDefaultAllocator<LowLevelAllocator>;
