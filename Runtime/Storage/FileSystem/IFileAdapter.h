#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileAccessorHandler.h"

class IFile;

// Drives an open IFile through a FileEntry. The adapter serves one open-close cycle: Close
// closes (and, when owned, destroys) the file and then destroys the adapter itself.
class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemLabelIdentifier label, bool ownsFile)
        : m_File(file), m_Label(label), m_OwnsFile(ownsFile)
    {
    }

    bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) override;
    bool ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, void* buffer,
                std::uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, std::uint64_t size, void* buffer,
              std::uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, const void* data,
                 std::uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, std::uint64_t size, const void* data,
               std::uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position(FileEntry& entry) override;
    bool Truncate(FileEntry& entry, std::uint64_t size) override;
    std::uint64_t Size(FileEntry& entry) override;

private:
    IFile* m_File;
    MemLabelIdentifier m_Label;
    bool m_OwnsFile;
};
