#include "Runtime/Storage/Cache/FileCacherRead.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Storage/Cache/BackgroundFileReader.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/Files/FileUtilities.h"

FileCacherRead::FileCacherRead(const basic_string& path, std::uint64_t blockSize)
    : m_BlockSize(blockSize), m_FileSize(0), m_Path(FileSystemAbsolutePath(path)),
      m_Reader(&BackgroundFileReader::Acquire())
{
    FileEntry entry(m_Path.c_str());
    m_FileSize = entry.Exists() ? entry.Size() : 0;
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(kMemFile, blockSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        m_Reader->WaitForCompletion(slot.request);
        VELTA_FREE(kMemFile, slot.buffer);
    }
    m_Reader->WaitForCompletion(m_DirectRequest);
    m_Reader->CloseFile(m_Path.c_str());
    BackgroundFileReader::Release();
}

bool FileCacherRead::IsInFlight(const Slot& slot) const
{
    return slot.request.status.load() == kBackgroundReadInFlight;
}

bool FileCacherRead::FillSlot(Slot& slot, int blockIndex)
{
    const std::uint64_t offset = static_cast<std::uint64_t>(blockIndex) * m_BlockSize;
    if (blockIndex < 0 || offset >= m_FileSize)
        return false;
    const std::uint64_t remaining = m_FileSize - offset;
    slot.request.path = m_Path;
    slot.request.buffer = slot.buffer;
    slot.request.size = remaining < m_BlockSize ? remaining : m_BlockSize;
    slot.request.offset = offset;
    slot.request.kind = kBackgroundReadBytes;
    slot.block = blockIndex;
    m_Reader->Request(slot.request);
    return true;
}

FileCacherRead::Slot& FileCacherRead::FindSlotFor(int blockIndex)
{
    for (Slot& slot : m_Slots)
        if (slot.block == blockIndex)
            return slot;
    // The last free slot whose read is not in flight; a locked slot is never taken while
    // another one can be.
    Slot* chosen = nullptr;
    for (Slot& slot : m_Slots)
        if (!slot.locked && !IsInFlight(slot))
            chosen = &slot;
    if (chosen == nullptr)
    {
        chosen = &m_Slots[0];
        for (Slot& slot : m_Slots)
            if (!slot.locked)
            {
                chosen = &slot;
                break;
            }
        m_Reader->WaitForCompletion(chosen->request);
    }
    FillSlot(*chosen, blockIndex);
    return *chosen;
}

void FileCacherRead::LockCacheBlock(int blockIndex, std::uint8_t** begin, std::uint8_t** end)
{
    const std::uint64_t offset = static_cast<std::uint64_t>(blockIndex) * m_BlockSize;
    if (blockIndex < 0 || offset >= m_FileSize)
    {
        *begin = *end = nullptr;
        return;
    }
    Slot& slot = FindSlotFor(blockIndex);
    Slot& other = &slot == &m_Slots[0] ? m_Slots[1] : m_Slots[0];
    if (!IsInFlight(other) && !other.locked && other.block != blockIndex + 1)
        FillSlot(other, blockIndex + 1);
    m_Reader->WaitForCompletion(slot.request);
    slot.locked = 1;
    *begin = slot.buffer;
    *end = slot.buffer + slot.request.size;
}

void FileCacherRead::UnlockCacheBlock(int blockIndex)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.block == blockIndex && slot.locked)
        {
            slot.locked = 0;
            return;
        }
    }
}

void FileCacherRead::DirectRead(void* destination, std::uint64_t position, std::uint64_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
        VELTA_LOG_ENTRY("m_FileSize - position < size", kLogFlagsCriticalError, 0);
    m_DirectRequest.path = m_Path;
    m_DirectRequest.buffer = destination;
    m_DirectRequest.size = size;
    m_DirectRequest.offset = position;
    m_DirectRequest.kind = kBackgroundReadBytes;
    m_Reader->Request(m_DirectRequest);
    m_Reader->WaitForCompletion(m_DirectRequest);
}
