#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The guard-page allocator that serves every label when the process runs with
// "debugallocator". Each block gets a mapping of its own whose last page is a guard page, and
// the block ends right below it, so a write past the end of a block faults at once. Addresses
// only grow, so freed memory is not handed out again soon.
class DebugAllocator : public BaseAllocator
{
public:
    // What the guard page allows: 0 everything, 1 reading, 2 nothing.
    enum ProtectionMode
    {
        kProtectionNone = 0,
        kProtectionReadOnly = 1,
        kProtectionNoAccess = 2,
    };

    // The protection mode comes from the value of the "debugallocator" launch argument.
    explicit DebugAllocator(const char* name);

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;

    // A fresh anonymous read-write mapping of `length` bytes (a multiple of the page size)
    // above the previous ones, its last page made the guard page; null after 33 failed tries.
    void* MapRegion(std::size_t length);

    // "0" gives 0, "1" gives 1, anything else (or null) 2.
    static ProtectionMode ProtectionModeFromText(const char* value);

    ProtectionMode GetProtectionMode() const { return m_ProtectionMode; }
    std::size_t GetPageSize() const { return m_PageSize; }

private:
    // Lies in the 16 bytes right below every returned pointer.
    struct BlockHeader
    {
        std::uint64_t size;
        std::uint16_t offsetFromMapping;
        std::uint16_t slack; // mapping length minus size
        std::uint32_t magic;
    };
    static_assert(sizeof(BlockHeader) == 16);

    static bool ReadHeader(const void* pointer, BlockHeader& header);
    void ProtectGuardPage(unsigned char* guardPage) const;

    std::size_t m_PageSize;
    ProtectionMode m_ProtectionMode;
    EngineMutex m_Mutex;
    std::atomic<std::uintptr_t> m_NextAddressHint;
};
