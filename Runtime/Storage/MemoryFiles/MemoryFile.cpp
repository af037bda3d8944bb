#include "Runtime/Storage/MemoryFiles/MemoryFile.h"

#include "Runtime/Storage/MemoryFiles/MultiBlocksMemoryFileData.h"

MemoryFile::MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FileOpenMode mode)
    : m_Data(data), m_Mode(mode), m_Label(label)
{
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = MemoryFileData::Create<MultiBlocksMemoryFileData>(
            label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(std::uint64_t position, std::uint64_t size, void* buffer,
                        std::uint64_t* bytesRead)
{
    if (m_Data == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    *bytesRead = 0;
    if (position >= m_Data->Length())
        return true;
    const std::uint64_t count = m_Data->Read(position, size, buffer);
    m_Position = position + count;
    *bytesRead = count;
    return true;
}

bool MemoryFile::Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(std::uint64_t position, std::uint64_t size, const void* data,
                         std::uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    const std::uint64_t count = m_Data->Write(position, size, data);
    m_Position = position + count;
    *bytesWritten = count;
    return true;
}

bool MemoryFile::Write(std::uint64_t size, const void* data, std::uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(std::int64_t offset, SeekOrigin origin)
{
    const std::uint64_t length = Length();
    std::int64_t target = offset;
    if (origin == kSeekCurrent && !OffsetSeekTarget(m_Position, offset, false, &target))
        return false;
    if (origin == kSeekEnd && !OffsetSeekTarget(length, offset, true, &target))
        return false;
    // A target before the start is as invalid as one past the end.
    if (target < 0 || static_cast<std::uint64_t>(target) > length)
        return false;
    m_Position = static_cast<std::uint64_t>(target);
    return true;
}

bool MemoryFile::SetLength(std::uint64_t size)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    m_Data->SetLength(size);
    return true;
}

std::uint64_t MemoryFile::Length()
{
    return m_Data != nullptr ? m_Data->Length() : 0;
}
