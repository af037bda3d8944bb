#pragma once

#include "Platform/Quenix/Stream.h"

#include <cstdint>
#include <vector>

namespace System::IO
{
// System.IO.BufferedStream: reads and writes of another stream through one buffer. Bytes
// written stay in the buffer until it fills, the stream seeks, reads, flushes or is disposed;
// a read takes a buffer's worth from the inner stream at a time. Disposing it disposes the
// inner stream.
class BufferedStream final : public Stream
{
    QUENIX_CLASS(BufferedStream, Stream);

public:
    // A null stream raises ArgumentNullException, a size of 0 or less ArgumentOutOfRangeException,
    // a disposed stream ObjectDisposedException.
    explicit BufferedStream(const Quenix::Ref<Stream>& stream, std::int32_t bufferSize = 4096);

    bool get_CanRead() const override { return !IsDisposed() && m_Inner->get_CanRead(); }
    bool get_CanWrite() const override { return !IsDisposed() && m_Inner->get_CanWrite(); }
    bool get_CanSeek() const override { return !IsDisposed() && m_Inner->get_CanSeek(); }
    std::int64_t get_Length() override;
    std::int64_t get_Position() override;
    void set_Position(std::int64_t position) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int32_t Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                      std::int32_t count) override;
    void Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
               std::int32_t count) override;
    void Flush() override;
    Quenix::Ref<Stream> get_UnderlyingStream() const { return m_Inner; }
    std::int32_t get_BufferSize() const { return m_Size; }

protected:
    void DisposeResources() override;

private:
    void FlushWrites();
    // Gives back the read-ahead the caller has not taken, by moving the inner stream back.
    void DropReadAhead();

    Quenix::Ref<Stream> m_Inner;
    std::int32_t m_Size;
    Quenix::Array<std::uint8_t> m_Buffer;
    // Read-ahead bytes m_Buffer[m_ReadAt, m_ReadEnd); written bytes m_Buffer[0, m_WriteEnd).
    std::int32_t m_ReadAt = 0;
    std::int32_t m_ReadEnd = 0;
    std::int32_t m_WriteEnd = 0;
};
} // namespace System::IO
