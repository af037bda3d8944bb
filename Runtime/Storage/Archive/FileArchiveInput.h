#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/Archive/ArchiveInput.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"

// An archive input over a file of the file-system layer, opened for reading by path.
class FileArchiveInput final : public ArchiveInput
{
public:
    explicit FileArchiveInput(const char* path);

    bool Open() override;
    void Close() override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override;
    uint64_t Size() const override { return m_Size; }
    const char* PathName() const override { return m_Path.c_str(); }

private:
    basic_string m_Path;
    mutable FileAccessor m_File;
    uint64_t m_Size;
};
