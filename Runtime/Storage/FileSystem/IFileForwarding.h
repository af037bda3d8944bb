#pragma once

#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/IFile.h"

#include <cstdint>

// The open-file operations of a handler whose entries keep an IFile as their open file (the
// entry's handle): each goes to that file, and an entry without one fails (or reads 0). The
// handler itself opens and closes the files.
template <class Handler>
class IFileForwarding : public Handler
{
public:
    using Handler::Handler;

    bool ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, void* buffer,
                std::uint64_t* bytesRead) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
    }
    bool Read(FileEntry& entry, std::uint64_t size, void* buffer, std::uint64_t* bytesRead) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr && file->Read(size, buffer, bytesRead);
    }
    bool WriteAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, const void* data,
                 std::uint64_t* bytesWritten) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
    }
    bool Write(FileEntry& entry, std::uint64_t size, const void* data,
               std::uint64_t* bytesWritten) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr && file->Write(size, data, bytesWritten);
    }
    bool Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr && file->Seek(offset, origin);
    }
    std::uint64_t Position(FileEntry& entry) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr ? file->Position() : 0;
    }
    bool Truncate(FileEntry& entry, std::uint64_t size) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr && file->SetLength(size);
    }
    std::uint64_t Size(FileEntry& entry) override
    {
        IFile* file = OpenFile(entry);
        return file != nullptr ? file->Length() : 0;
    }

protected:
    // Entries are given their file as an IFile pointer, so that this cast gives it back.
    static IFile* OpenFile(FileEntry& entry) { return static_cast<IFile*>(entry.Handle()); }
    static void SetOpenFile(FileEntry& entry, IFile* file) { entry.SetHandle(file); }
};
