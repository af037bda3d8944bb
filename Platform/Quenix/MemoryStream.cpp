#include "Platform/Quenix/MemoryStream.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"

#include <algorithm>
#include <cstring>

namespace System::IO
{
using namespace Quenix::Literals;

namespace
{
// The platform's streams hold at most 2 GiB - 1 bytes.
constexpr std::int64_t kLongest = 0x7fffffff;
} // namespace

MemoryStream::MemoryStream(const Quenix::Array<std::uint8_t>& bytes) : m_Expandable(false)
{
    if (!bytes)
        Quenix::Throw<ArgumentNullException>("buffer"_qs);
    m_Bytes.assign(bytes.begin(), bytes.end());
}

std::int64_t MemoryStream::get_Length()
{
    ThrowIfDisposed();
    return std::int64_t(m_Bytes.size());
}

std::int64_t MemoryStream::get_Position()
{
    ThrowIfDisposed();
    return m_Position;
}

void MemoryStream::set_Position(std::int64_t position)
{
    ThrowIfDisposed();
    if (position < 0 || position > kLongest)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs, "Stream length must be non-negative and less than 2^31 - 1 - origin."_qs);
    m_Position = position;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    ThrowIfDisposed();
    const std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? m_Position
                                                                                                 : std::int64_t(m_Bytes.size());
    if (origin != SeekOrigin::Begin && origin != SeekOrigin::Current && origin != SeekOrigin::End)
        Quenix::Throw<ArgumentException>("Invalid seek origin."_qs);
    if (offset > kLongest - base)
        Quenix::Throw<ArgumentOutOfRangeException>("offset"_qs, "Stream length must be non-negative and less than 2^31 - 1 - origin."_qs);
    if (base + offset < 0)
        Quenix::Throw<IOException>("An attempt was made to move the position before the beginning of the stream."_qs);
    m_Position = base + offset;
    return m_Position;
}

std::int32_t MemoryStream::Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    const std::int64_t available = std::max<std::int64_t>(0, std::int64_t(m_Bytes.size()) - m_Position);
    const auto taken = std::int32_t(std::min<std::int64_t>(available, count));
    if (taken > 0)
        std::memcpy(buffer.Data() + offset, m_Bytes.data() + m_Position, std::size_t(taken));
    m_Position += taken;
    return taken;
}

void MemoryStream::Resize(std::int64_t length)
{
    if (length > std::int64_t(m_Bytes.size()) && !m_Expandable)
        Quenix::Throw<NotSupportedException>("Memory stream is not expandable."_qs);
    m_Bytes.resize(std::size_t(length), 0);
}

void MemoryStream::Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (count > kLongest - m_Position)
        Quenix::Throw<IOException>("Stream was too long."_qs);
    const std::int64_t end = m_Position + count;
    if (end > std::int64_t(m_Bytes.size()))
        Resize(end);
    if (count > 0)
        std::memcpy(m_Bytes.data() + m_Position, buffer.Data() + offset, std::size_t(count));
    m_Position = end;
}

void MemoryStream::SetLength(std::int64_t length)
{
    ThrowIfDisposed();
    if (length < 0 || length > kLongest)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs, "Stream length must be non-negative and less than 2^31 - 1 - origin."_qs);
    if (!m_Expandable)
        Quenix::Throw<NotSupportedException>("Memory stream is not expandable."_qs);
    Resize(length);
    m_Position = std::min(m_Position, length);
}

Quenix::Array<std::uint8_t> MemoryStream::ToArray() const
{
    auto copy = Quenix::Array<std::uint8_t>::New(std::int32_t(m_Bytes.size()));
    std::copy(m_Bytes.begin(), m_Bytes.end(), copy.begin());
    return copy;
}

const Quenix::ClassInfo& MemoryStream::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&MemoryStream::ToArray>("ToArray"),
    };
    static const ClassInfo info = DescribeClass<MemoryStream>("System.IO", "MemoryStream", methods);
    return info;
}
} // namespace System::IO
