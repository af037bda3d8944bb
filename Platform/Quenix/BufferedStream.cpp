#include "Platform/Quenix/BufferedStream.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"

#include <algorithm>
#include <cstring>

namespace System::IO
{
using namespace Quenix::Literals;

BufferedStream::BufferedStream(const Quenix::Ref<Stream>& stream, std::int32_t bufferSize)
    : m_Inner(stream), m_Size(bufferSize)
{
    if (!stream)
        Quenix::Throw<ArgumentNullException>("stream"_qs);
    if (bufferSize <= 0)
        Quenix::Throw<ArgumentOutOfRangeException>("bufferSize"_qs, "Positive number required."_qs);
    if (!stream->get_CanRead() && !stream->get_CanWrite())
        Quenix::Throw<ObjectDisposedException>("Cannot access a closed Stream."_qs);
    m_Buffer = Quenix::Array<std::uint8_t>::New(bufferSize);
}

void BufferedStream::FlushWrites()
{
    if (m_WriteEnd == 0)
        return;
    const std::int32_t count = m_WriteEnd;
    m_WriteEnd = 0;
    m_Inner->Write(m_Buffer, 0, count);
}

void BufferedStream::DropReadAhead()
{
    if (m_ReadAt == m_ReadEnd)
    {
        m_ReadAt = m_ReadEnd = 0;
        return;
    }
    const std::int32_t unread = m_ReadEnd - m_ReadAt;
    m_ReadAt = m_ReadEnd = 0;
    if (m_Inner->get_CanSeek())
        m_Inner->Seek(-std::int64_t(unread), SeekOrigin::Current);
}

std::int64_t BufferedStream::get_Length()
{
    ThrowIfDisposed();
    FlushWrites();
    return m_Inner->get_Length();
}

std::int64_t BufferedStream::get_Position()
{
    ThrowIfDisposed();
    if (!m_Inner->get_CanSeek())
        ThrowNotSupported("Stream does not support seeking.");
    return m_Inner->get_Position() + m_WriteEnd - (m_ReadEnd - m_ReadAt);
}

void BufferedStream::set_Position(std::int64_t position)
{
    if (position < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs, "Non-negative number required."_qs);
    Seek(position, SeekOrigin::Begin);
}

std::int64_t BufferedStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    ThrowIfDisposed();
    if (!m_Inner->get_CanSeek())
        ThrowNotSupported("Stream does not support seeking.");
    FlushWrites();
    DropReadAhead();
    return m_Inner->Seek(offset, origin);
}

std::int32_t BufferedStream::Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                                  std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (!m_Inner->get_CanRead())
        ThrowNotSupported("Stream does not support reading.");
    FlushWrites();
    std::int32_t taken = std::min(count, m_ReadEnd - m_ReadAt);
    if (taken > 0)
    {
        std::memcpy(buffer.Data() + offset, m_Buffer.Data() + m_ReadAt, std::size_t(taken));
        m_ReadAt += taken;
    }
    if (taken == count || (taken > 0 && m_ReadAt == m_ReadEnd))
        return taken;
    // The buffer is empty: a read of a buffer or more goes straight to the inner stream.
    if (count - taken >= m_Size)
        return taken + m_Inner->Read(buffer, offset + taken, count - taken);
    m_ReadAt = 0;
    m_ReadEnd = m_Inner->Read(m_Buffer, 0, m_Size);
    const std::int32_t more = std::min(count - taken, m_ReadEnd);
    if (more > 0)
        std::memcpy(buffer.Data() + offset + taken, m_Buffer.Data(), std::size_t(more));
    m_ReadAt = more;
    return taken + more;
}

void BufferedStream::Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                           std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (!m_Inner->get_CanWrite())
        ThrowNotSupported("Stream does not support writing.");
    DropReadAhead();
    if (m_WriteEnd + count > m_Size)
        FlushWrites();
    if (count >= m_Size)
    {
        m_Inner->Write(buffer, offset, count);
        return;
    }
    std::memcpy(m_Buffer.Data() + m_WriteEnd, buffer.Data() + offset, std::size_t(count));
    m_WriteEnd += count;
}

void BufferedStream::Flush()
{
    ThrowIfDisposed();
    FlushWrites();
    DropReadAhead();
    m_Inner->Flush();
}

void BufferedStream::DisposeResources()
{
    // What is still buffered goes out first; the inner stream closes even if that fails.
    struct CloseInner
    {
        Quenix::Ref<Stream>& inner;
        ~CloseInner() { inner->Dispose(); }
    } close{m_Inner};
    FlushWrites();
}

const Quenix::ClassInfo& BufferedStream::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&BufferedStream::get_UnderlyingStream>("get_UnderlyingStream"),
        DescribeMethod<&BufferedStream::get_BufferSize>("get_BufferSize"),
    };
    static const ClassInfo info =
        DescribeClass<BufferedStream>("System.IO", "BufferedStream", methods);
    return info;
}
} // namespace System::IO
