#include "Runtime/Core/Memory/Heaps/DebugAllocator.h"

#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kBlockMagic = 0xd09f00d;
constexpr int kMapAttempts = 33;

std::uintptr_t AlignUp(std::uintptr_t value, std::uintptr_t align)
{
    return (value + (align - 1)) & ~(align - 1);
}
} // namespace

DebugAllocator::ProtectionMode DebugAllocator::ProtectionModeFromText(const char* value)
{
    if (value != nullptr && std::strcmp(value, "0") == 0)
        return kProtectionNone;
    if (value != nullptr && std::strcmp(value, "1") == 0)
        return kProtectionReadOnly;
    return kProtectionNoAccess;
}

DebugAllocator::DebugAllocator(const char* name)
    : BaseAllocator(name), m_PageSize(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
      m_ProtectionMode(
          ProtectionModeFromText(GetCommandLineArgumentValue("debugallocator").c_str())),
      m_NextAddressHint(0)
{
    void* page =
        mmap(nullptr, m_PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED)
    {
        m_NextAddressHint = reinterpret_cast<std::uintptr_t>(page) + m_PageSize;
        munmap(page, m_PageSize);
    }
}

void* DebugAllocator::MapRegion(std::size_t length)
{
    const std::uintptr_t granule = m_PageSize;
    for (int attempt = 0; attempt < kMapAttempts; ++attempt)
    {
        std::uintptr_t advance =
            AlignUp(length + m_PageSize * ((std::uintptr_t(1) << attempt) - 1), granule);
        std::uintptr_t hint = m_NextAddressHint.fetch_add(advance);
        void* mapping = mmap(reinterpret_cast<void*>(hint), length, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            continue;
        // A mapping below the hint could reuse the addresses of freed blocks.
        if (reinterpret_cast<std::uintptr_t>(mapping) + granule < hint)
        {
            munmap(mapping, length);
            continue;
        }
        ProtectGuardPage(static_cast<unsigned char*>(mapping) + length - m_PageSize);
        return mapping;
    }
    return nullptr;
}

void DebugAllocator::ProtectGuardPage(unsigned char* guardPage) const
{
    switch (m_ProtectionMode)
    {
    case kProtectionNoAccess:
        mprotect(guardPage, m_PageSize, PROT_NONE);
        madvise(guardPage, m_PageSize, MADV_DONTNEED);
        break;
    case kProtectionReadOnly:
        mprotect(guardPage, m_PageSize, PROT_READ);
        break;
    case kProtectionNone:
        break;
    }
}

void* DebugAllocator::Allocate(std::size_t size, std::size_t align)
{
    const std::size_t fixedExtra = 3 * m_PageSize + 15;
    if (align == 0 || size > SIZE_MAX - align - fixedExtra)
        return nullptr;
    const std::size_t length = AlignUp(size + align + 2 * m_PageSize + 15, m_PageSize);
    // The header keeps the slack and the offset in 16 bits each; an alignment too large for
    // that cannot be served.
    if (length - size > UINT16_MAX)
        return nullptr;

    auto* mapping = static_cast<unsigned char*>(MapRegion(length));
    if (mapping == nullptr)
        return nullptr;

    std::uintptr_t guardPage = reinterpret_cast<std::uintptr_t>(mapping) + length - m_PageSize;
    std::uintptr_t address = (guardPage - size) & ~(std::uintptr_t(align) - 1);
    auto* pointer = reinterpret_cast<unsigned char*>(address);

    BlockHeader header;
    header.size = size;
    header.offsetFromMapping = static_cast<std::uint16_t>(pointer - mapping);
    header.slack = static_cast<std::uint16_t>(length - size);
    header.magic = kBlockMagic;
    std::memcpy(pointer - sizeof(BlockHeader), &header, sizeof(header));

    EngineMutexLock lock(m_Mutex);
    m_BytesInUse += size;
    m_OverheadBytes += header.slack;
    ++m_NumAllocations;
    UpdatePeak();
    return pointer;
}

// Reads the magic first: only the few bytes right below the pointer are sure to be readable
// for the blocks of other allocators.
bool DebugAllocator::ReadHeader(const void* pointer, BlockHeader& header)
{
    if (pointer == nullptr)
        return false;
    const auto* below = static_cast<const unsigned char*>(pointer);
    std::memcpy(&header.magic, below - sizeof(header.magic), sizeof(header.magic));
    if (header.magic != kBlockMagic)
        return false;
    std::memcpy(&header, below - sizeof(BlockHeader), sizeof(header));
    return true;
}

void DebugAllocator::Deallocate(void* pointer)
{
    BlockHeader header;
    // A pointer without the magic is not ours: unmapping from a would-be header could
    // unmap memory of someone else.
    if (!ReadHeader(pointer, header))
        return;
    {
        EngineMutexLock lock(m_Mutex);
        m_BytesInUse -= header.size;
        m_OverheadBytes -= header.slack;
        --m_NumAllocations;
    }
    unsigned char* mapping = static_cast<unsigned char*>(pointer) - header.offsetFromMapping;
    munmap(mapping, header.size + header.slack);
}

void* DebugAllocator::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (pointer == nullptr)
        return Allocate(size, align);
    BlockHeader header;
    if (!ReadHeader(pointer, header))
        return nullptr;
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min<std::size_t>(header.size, size));
    Deallocate(pointer);
    return moved;
}

bool DebugAllocator::OwnsPointer(const void* pointer)
{
    BlockHeader header;
    return ReadHeader(pointer, header);
}

std::size_t DebugAllocator::BlockSizeOf(const void* pointer)
{
    BlockHeader header;
    return ReadHeader(pointer, header) ? static_cast<std::size_t>(header.size) : 0;
}
