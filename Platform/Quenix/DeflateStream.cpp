#include "Platform/Quenix/DeflateStream.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"

#include <zlib.h>

namespace System::IO::Compression
{
using namespace Quenix::Literals;

namespace
{
constexpr std::int32_t kChunk = 8192;
}

struct DeflateStream::Codec
{
    z_stream stream{};
    bool compressing = false;
    Quenix::Array<std::uint8_t> chunk = Quenix::Array<std::uint8_t>::New(kChunk);

    ~Codec()
    {
        if (compressing)
            deflateEnd(&stream);
        else
            inflateEnd(&stream);
    }
};

DeflateStream::DeflateStream(const Quenix::Ref<Stream>& stream, CompressionMode mode, bool leaveOpen)
    : m_Stream(stream), m_Mode(mode), m_LeaveOpen(leaveOpen)
{
    if (!stream)
        Quenix::Throw<ArgumentNullException>("stream"_qs);
    if (mode != CompressionMode::Compress && mode != CompressionMode::Decompress)
        Quenix::Throw<ArgumentException>("Enum value was out of legal range."_qs, "mode"_qs);
    if (mode == CompressionMode::Compress ? !stream->get_CanWrite() : !stream->get_CanRead())
        Quenix::Throw<ArgumentException>(mode == CompressionMode::Compress ? "Stream does not support writing."_qs
                                                                          : "Stream does not support reading."_qs,
                                         "stream"_qs);
    m_Codec = std::make_unique<Codec>();
    m_Codec->compressing = mode == CompressionMode::Compress;
    const int status = m_Codec->compressing
                           ? deflateInit2(&m_Codec->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                           : inflateInit2(&m_Codec->stream, -15);
    if (status != Z_OK)
    {
        m_Codec->compressing = false;
        m_Codec.reset();
        Quenix::Throw<IOException>("The compression library could not be initialised."_qs);
    }
}

DeflateStream::~DeflateStream() = default;

std::int32_t DeflateStream::Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (m_Mode != CompressionMode::Decompress)
        ThrowNotSupported("Stream does not support reading.");
    if (count == 0 || m_Ended)
        return 0;
    z_stream& z = m_Codec->stream;
    z.next_out = buffer.Data() + offset;
    z.avail_out = uInt(count);
    while (z.avail_out == uInt(count))
    {
        if (z.avail_in == 0)
        {
            const std::int32_t read = m_Stream->Read(m_Codec->chunk, 0, kChunk);
            if (read == 0)
                break; // The data ends without its final block: what came is what there is.
            z.next_in = m_Codec->chunk.Data();
            z.avail_in = uInt(read);
        }
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
        {
            m_Ended = true;
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            Quenix::Throw<InvalidDataException>("The archive entry was compressed using an unsupported compression method."_qs);
    }
    return count - std::int32_t(z.avail_out);
}

void DeflateStream::Deflate(int flush)
{
    z_stream& z = m_Codec->stream;
    do
    {
        z.next_out = m_Codec->chunk.Data();
        z.avail_out = uInt(kChunk);
        deflate(&z, flush);
        const auto produced = std::int32_t(kChunk - std::int32_t(z.avail_out));
        if (produced > 0)
            m_Stream->Write(m_Codec->chunk, 0, produced);
    } while (z.avail_out == 0);
}

void DeflateStream::Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (m_Mode != CompressionMode::Compress)
        ThrowNotSupported("Stream does not support writing.");
    z_stream& z = m_Codec->stream;
    z.next_in = buffer.Data() + offset;
    z.avail_in = uInt(count);
    Deflate(Z_NO_FLUSH);
}

void DeflateStream::Flush()
{
    ThrowIfDisposed();
    if (m_Mode == CompressionMode::Compress)
    {
        Deflate(Z_SYNC_FLUSH);
        m_Stream->Flush();
    }
}

void DeflateStream::DisposeResources()
{
    if (m_Mode == CompressionMode::Compress && m_Codec != nullptr)
        Deflate(Z_FINISH);
    m_Codec.reset();
    if (!m_LeaveOpen && m_Stream)
        m_Stream->Dispose();
    m_Stream = nullptr;
}

const Quenix::ClassInfo& DeflateStream::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<DeflateStream>("System.IO.Compression", "DeflateStream");
    return info;
}
} // namespace System::IO::Compression
