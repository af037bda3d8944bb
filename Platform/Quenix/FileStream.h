#pragma once

#include "Platform/Quenix/Stream.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System
{
QUENIX_EXCEPTION_CLASS(UnauthorizedAccessException, SystemException)
}

namespace System::IO
{
QUENIX_EXCEPTION_CLASS(FileNotFoundException, IOException)
QUENIX_EXCEPTION_CLASS(DirectoryNotFoundException, IOException)

enum class FileMode : std::int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};

enum class FileAccess : std::int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};

// System.IO.FileStream: a file of the machine's file system opened by path, unbuffered (each
// Read and Write is one system call). An Append stream writes at the end only and cannot seek
// before the length it was opened with. A missing file raises FileNotFoundException, a missing
// folder DirectoryNotFoundException, refused access UnauthorizedAccessException, an existing
// file for CreateNew IOException.
class FileStream final : public Stream
{
    QUENIX_CLASS(FileStream, Stream);

public:
    FileStream(const Quenix::String& path, FileMode mode);
    FileStream(const Quenix::String& path, FileMode mode, FileAccess access);
    ~FileStream() override;

    bool get_CanRead() const override { return !IsDisposed() && (std::int32_t(m_Access) & 1) != 0; }
    bool get_CanWrite() const override
    {
        return !IsDisposed() && (std::int32_t(m_Access) & 2) != 0;
    }
    bool get_CanSeek() const override { return !IsDisposed(); }
    std::int64_t get_Length() override;
    std::int64_t get_Position() override;
    void set_Position(std::int64_t position) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int32_t Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                      std::int32_t count) override;
    void Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
               std::int32_t count) override;
    void Flush() override;
    void SetLength(std::int64_t length);
    Quenix::String get_Name() const { return m_Name; }

protected:
    void DisposeResources() override;

private:
    int m_File = -1;
    FileAccess m_Access = FileAccess::ReadWrite;
    Quenix::String m_Name;
    // The length an Append stream was opened with: it may not seek before it.
    std::int64_t m_AppendStart = -1;
};

// System.IO.File: whole-file helpers over FileStream.
class File final : public Quenix::Object
{
    QUENIX_CLASS(File, Quenix::Object);

public:
    static bool Exists(const Quenix::String& path);
    static void Delete(const Quenix::String& path);
    static Quenix::Array<std::uint8_t> ReadAllBytes(const Quenix::String& path);
    static void WriteAllBytes(const Quenix::String& path, const Quenix::Array<std::uint8_t>& bytes);
    static Quenix::String ReadAllText(const Quenix::String& path);
    static void WriteAllText(const Quenix::String& path, const Quenix::String& text);
};
} // namespace System::IO
