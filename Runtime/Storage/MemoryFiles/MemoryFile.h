#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Storage/FileSystem/IFile.h"

class MemoryFileData;

// An open file over one memory byte store. It holds one reference to the store; without a
// store given it makes a multi-block store of its own.
class MemoryFile : public IFile
{
public:
    MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FileOpenMode mode);
    ~MemoryFile() override;

    bool IsOpen() override { return m_Data != nullptr; }
    bool Close() override;
    bool ReadAt(std::uint64_t position, std::uint64_t size, void* buffer,
                std::uint64_t* bytesRead) override;
    bool Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead) override;
    bool WriteAt(std::uint64_t position, std::uint64_t size, const void* data,
                 std::uint64_t* bytesWritten) override;
    bool Write(std::uint64_t size, const void* data, std::uint64_t* bytesWritten) override;
    // End counts back from the end of the file. A target past the end fails.
    bool Seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position() override { return m_Position; }
    bool SetLength(std::uint64_t size) override;
    std::uint64_t Length() override;
    bool Flush() override { return true; }

    MemoryFileData* Data() const { return m_Data; }
    MemLabelIdentifier Label() const { return m_Label; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemLabelIdentifier m_Label;
    std::uint64_t m_Position = 0;
};
