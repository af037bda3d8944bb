#include "Runtime/Storage/Cache/FileCacherRead.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/Files/FileHandle.h"
#include "Runtime/Storage/Files/FileUtilities.h"

#include <cstring>
#include <new>

FileCacherRead::FileCacherRead(const basic_string& path, std::uint64_t blockSize)
    : m_BlockSize(blockSize), m_FileSize(0), m_Path(FileSystemAbsolutePath(path)),
      m_Manager(AsyncReadManager::Instance())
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
        Wait(slot.request);
        VELTA_FREE(kMemFile, slot.buffer);
    }
    Wait(m_DirectRequest);
    if (m_Manager != nullptr)
        m_Manager->CloseCachedFile(m_Path.c_str());
    if (m_LocalFile != nullptr)
    {
        m_LocalFile->~FileHandle();
        VELTA_FREE(kMemFile, m_LocalFile);
    }
}

void FileCacherRead::Submit(AsyncReadRequest& request)
{
    if (m_Manager != nullptr)
        m_Manager->Request(request);
    else
        ReadOnThisThread(request);
}

void FileCacherRead::Wait(AsyncReadRequest& request)
{
    if (m_Manager != nullptr)
        m_Manager->WaitForRequest(request);
}

void FileCacherRead::ReadOnThisThread(AsyncReadRequest& request)
{
    if (m_LocalFile == nullptr)
    {
        void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(FileHandle), alignof(FileHandle));
        m_LocalFile = new (memory) FileHandle();
    }
    if (!m_LocalFile->IsOpen() && !m_LocalFile->Open(request.path, 0, 0))
    {
        VELTA_LOG_ENTRY(FormatString("Could not open file %s for read", request.path.c_str()),
                        kLogFlagError, 0);
        request.status = AsyncReadRequest::kStatusFailed;
        return;
    }
    const bool complete =
        m_LocalFile->ReadAt(request.position, request.buffer, request.size) == request.size;
    request.status = complete ? AsyncReadRequest::kStatusDone : AsyncReadRequest::kStatusFailed;
}

bool FileCacherRead::IsInFlight(const Slot& slot) const
{
    return m_Manager != nullptr &&
           m_Manager->GetStatus(slot.request) == AsyncReadRequest::kStatusQueued;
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
    slot.request.position = offset;
    slot.request.kind = AsyncReadRequest::kKindRead;
    slot.block = blockIndex;
    Submit(slot.request);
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
        Wait(chosen->request);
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
    Wait(slot.request);
    // A failed read (the file shrank or went away) leaves zeros, not another block's bytes.
    if (slot.request.status == AsyncReadRequest::kStatusFailed)
        std::memset(slot.buffer, 0, slot.request.size);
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
    m_DirectRequest.position = position;
    m_DirectRequest.kind = AsyncReadRequest::kKindRead;
    Submit(m_DirectRequest);
    Wait(m_DirectRequest);
}
