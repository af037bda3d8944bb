#include "Runtime/Storage/Archive/FileArchiveInput.h"

#include <cstdint>

FileArchiveInput::FileArchiveInput(const FileEntry& entry) : m_Entry(entry), m_Size(kUnknownSize) {}

bool FileArchiveInput::Open()
{
    if (!m_File.OpenEntry(m_Entry, kFileOpenRead, 0))
        return false;
    m_Size = m_File.Size();
    return true;
}

void FileArchiveInput::Close()
{
    m_File.Close();
    m_Size = kUnknownSize;
}

bool FileArchiveInput::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    return m_File.Read(size, buffer, bytesRead);
}

bool FileArchiveInput::Seek(uint64_t position)
{
    if (position > static_cast<uint64_t>(INT64_MAX))
        return false;
    return m_File.Seek(static_cast<int64_t>(position), kSeekBegin);
}

uint64_t FileArchiveInput::Position() const
{
    return m_File.Position();
}
