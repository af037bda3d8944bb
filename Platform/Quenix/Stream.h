#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/SystemExceptions.h"

#include <cstdint>

namespace System::IO
{
QUENIX_EXCEPTION_CLASS(IOException, SystemException)
QUENIX_EXCEPTION_CLASS(EndOfStreamException, IOException)
QUENIX_EXCEPTION_CLASS(InvalidDataException, SystemException)

enum class SeekOrigin : std::int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};

// System.IO.Stream: a sequence of bytes that a derived stream reads, writes or seeks. What a
// stream cannot do raises NotSupportedException; any use after Dispose raises
// ObjectDisposedException.
class Stream : public Quenix::Object
{
    QUENIX_CLASS(Stream, Quenix::Object);

public:
    virtual bool get_CanRead() const { return false; }
    virtual bool get_CanWrite() const { return false; }
    virtual bool get_CanSeek() const { return false; }
    virtual std::int64_t get_Length();
    virtual std::int64_t get_Position();
    virtual void set_Position(std::int64_t position);
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    // Up to `count` bytes into buffer[offset...]; 0 at the end.
    virtual std::int32_t Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count);
    virtual void Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count);
    virtual void Flush() {}
    // The next byte, or -1 at the end.
    std::int32_t ReadByte();
    void WriteByte(std::uint8_t value);
    // Everything from the position on into `destination`.
    void CopyTo(const Quenix::Ref<Stream>& destination);
    void Dispose();
    void Close() { Dispose(); }

protected:
    Stream() = default;
    // Releases what the stream holds; called once, by Dispose.
    virtual void DisposeResources() {}
    bool IsDisposed() const { return m_Disposed; }
    void ThrowIfDisposed() const;
    // The buffer arguments of Read and Write: ArgumentNullException, ArgumentOutOfRangeException
    // or ArgumentException when they do not describe a range of the buffer.
    static void CheckRange(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count);
    [[noreturn]] static void ThrowNotSupported(const char* what);

private:
    bool m_Disposed = false;
};
} // namespace System::IO
