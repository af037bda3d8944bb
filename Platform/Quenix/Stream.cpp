#include "Platform/Quenix/Stream.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Throw.h"

namespace System::IO
{
using namespace Quenix::Literals;

void Stream::ThrowNotSupported(const char* what)
{
    Quenix::Throw<NotSupportedException>(Quenix::String::FromUtf8(what));
}

void Stream::ThrowIfDisposed() const
{
    if (m_Disposed)
        Quenix::Throw<ObjectDisposedException>("Cannot access a closed Stream."_qs);
}

void Stream::CheckRange(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count)
{
    if (!buffer)
        Quenix::Throw<ArgumentNullException>("buffer"_qs);
    if (offset < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("offset"_qs, "Non-negative number required."_qs);
    if (count < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("count"_qs, "Non-negative number required."_qs);
    if (buffer.Length() - offset < count)
        Quenix::Throw<ArgumentException>(
            "Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection."_qs);
}

std::int64_t Stream::get_Length()
{
    ThrowNotSupported("Stream does not support seeking.");
}

std::int64_t Stream::get_Position()
{
    ThrowNotSupported("Stream does not support seeking.");
}

void Stream::set_Position(std::int64_t)
{
    ThrowNotSupported("Stream does not support seeking.");
}

std::int64_t Stream::Seek(std::int64_t, SeekOrigin)
{
    ThrowNotSupported("Stream does not support seeking.");
}

std::int32_t Stream::Read(const Quenix::Array<std::uint8_t>&, std::int32_t, std::int32_t)
{
    ThrowNotSupported("Stream does not support reading.");
}

void Stream::Write(const Quenix::Array<std::uint8_t>&, std::int32_t, std::int32_t)
{
    ThrowNotSupported("Stream does not support writing.");
}

std::int32_t Stream::ReadByte()
{
    const auto one = Quenix::Array<std::uint8_t>::New(1);
    return Read(one, 0, 1) == 0 ? -1 : one[0];
}

void Stream::WriteByte(std::uint8_t value)
{
    Write(Quenix::Array<std::uint8_t>::Of({value}), 0, 1);
}

void Stream::CopyTo(const Quenix::Ref<Stream>& destination)
{
    if (!destination)
        Quenix::Throw<ArgumentNullException>("destination"_qs);
    const auto buffer = Quenix::Array<std::uint8_t>::New(81920);
    for (std::int32_t read; (read = Read(buffer, 0, buffer.Length())) > 0;)
        destination->Write(buffer, 0, read);
}

void Stream::Dispose()
{
    if (m_Disposed)
        return;
    Flush();
    DisposeResources();
    m_Disposed = true;
}

const Quenix::ClassInfo& Stream::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Stream::ReadByte>("ReadByte"),
        DescribeMethod<&Stream::Dispose>("Dispose"),
    };
    static const ClassInfo info = DescribeClass<Stream>("System.IO", "Stream", methods);
    return info;
}

Quenix::String IOException::DefaultMessage()
{
    return "I/O error occurred."_qs;
}

const Quenix::ClassInfo& IOException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<IOException>("System.IO", "IOException");
    return info;
}

Quenix::String EndOfStreamException::DefaultMessage()
{
    return "Unable to read beyond the end of the stream."_qs;
}

const Quenix::ClassInfo& EndOfStreamException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<EndOfStreamException>("System.IO", "EndOfStreamException");
    return info;
}

Quenix::String InvalidDataException::DefaultMessage()
{
    return "Found invalid data while decoding."_qs;
}

const Quenix::ClassInfo& InvalidDataException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<InvalidDataException>("System.IO", "InvalidDataException");
    return info;
}
} // namespace System::IO
