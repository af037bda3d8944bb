#pragma once

#include "Platform/Quenix/Stream.h"

#include <memory>

namespace System::IO::Compression
{
enum class CompressionMode : std::int32_t
{
    Decompress = 0,
    Compress = 1,
};

// System.IO.Compression.DeflateStream: raw deflate data (no header) over another stream, through
// zlib. Compressing, written bytes go out compressed and Dispose finishes the data; decompressing,
// reads take the other stream's bytes as they are needed, and data that is not deflate raises
// InvalidDataException. Dispose closes the other stream unless asked to leave it open.
class DeflateStream final : public Stream
{
    QUENIX_CLASS(DeflateStream, Stream);

public:
    DeflateStream(const Quenix::Ref<Stream>& stream, CompressionMode mode, bool leaveOpen = false);
    ~DeflateStream() override;

    bool get_CanRead() const override { return !IsDisposed() && m_Mode == CompressionMode::Decompress; }
    bool get_CanWrite() const override { return !IsDisposed() && m_Mode == CompressionMode::Compress; }
    std::int32_t Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count) override;
    void Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count) override;
    void Flush() override;

private:
    DeflateStream() = default;
    void DisposeResources() override;
    // Compresses with the flush mode and writes out what comes of it.
    void Deflate(int flush);

    struct Codec;
    Quenix::Ref<Stream> m_Stream;
    CompressionMode m_Mode = CompressionMode::Decompress;
    bool m_LeaveOpen = false;
    bool m_Ended = false;
    std::unique_ptr<Codec> m_Codec;
};
} // namespace System::IO::Compression
