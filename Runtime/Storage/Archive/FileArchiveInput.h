#pragma once

#include "Runtime/Storage/Archive/ArchiveInput.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"

// An archive input over a file of the file-system layer (a real file or an in-memory one),
// opened for reading through its entry.
class FileArchiveInput final : public ArchiveInput
{
public:
    explicit FileArchiveInput(const FileEntry& entry);

    bool Open() override;
    void Close() override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override;
    uint64_t Size() const override { return m_Size; }
    const char* PathName() const override { return m_Entry.Path(); }

private:
    FileEntry m_Entry;
    mutable FileAccessor m_File;
    uint64_t m_Size;
};
