#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct SubstanceKitHandle;

// One linker result, shared by the materials linked together and by their queue copies: the
// linked block, the kit handle computing from it, and its memory budget levels (an index into
// the budget table; idle handles use the idle level).
struct SubstanceLinkedData
{
    void* block = nullptr;
    std::size_t blockSize = 0;
    SubstanceKitHandle* handle = nullptr;
    std::atomic<std::int32_t> refCount{1};
    // The block belongs to the package record's stored linked data and is not freed here.
    bool storedInPackage = false;
    std::int32_t budgetLevel = 0;
    std::int32_t idleLevel = 4;

    // Allocated with the "Substance" label, 32-byte aligned; null when out of memory.
    static SubstanceLinkedData* Create();
    void Retain() { refCount.fetch_add(1, std::memory_order_seq_cst); }
    // Drops one reference; the last one leaves the system's handle users and budget, releases
    // the handle (through the worker when the worker may be using it) and frees the record.
    static void Release(SubstanceLinkedData* record);
    // A private 32-byte aligned copy of the block; false when out of memory.
    static bool CopyBlock(SubstanceLinkedData& record, const void* source, std::size_t size);
};
