#include "Runtime/Storage/FileSystem/IFileAdapter.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/IFile.h"

namespace
{
IFile* FileOf(FileEntry& entry)
{
    return static_cast<IFile*>(entry.Handle());
}
} // namespace

bool IFileAdapter::Open(FileEntry& entry, FileOpenMode, std::uint32_t)
{
    entry.SetHandle(m_File);
    return true;
}

bool IFileAdapter::ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, void* buffer,
                          std::uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileEntry& entry, std::uint64_t size, void* buffer,
                        std::uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size,
                           const void* data, std::uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileEntry& entry, std::uint64_t size, const void* data,
                         std::uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool IFileAdapter::Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

std::uint64_t IFileAdapter::Position(FileEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool IFileAdapter::Truncate(FileEntry& entry, std::uint64_t size)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(size);
}

std::uint64_t IFileAdapter::Size(FileEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Length() : 0;
}

bool IFileAdapter::Close(FileEntry& entry)
{
    bool closed = true;
    const MemLabelIdentifier label = m_Label;
    if (m_OwnsFile && m_File != nullptr)
    {
        closed = m_File->Close();
        m_File->~IFile();
        VELTA_FREE(label, m_File);
    }
    this->~IFileAdapter();
    VELTA_FREE(label, this);
    entry.SetHandle(nullptr);
    entry.SetHandlers(nullptr, nullptr);
    return closed;
}
