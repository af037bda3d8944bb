#include "Platform/Quenix/BinaryReader.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <cstring>
#include <string>

namespace System::IO
{
using namespace Quenix::Literals;

namespace
{
void ThrowIfClosed(const Quenix::Ref<Stream>& stream)
{
    if (!stream)
        Quenix::Throw<ObjectDisposedException>("Cannot access a closed file."_qs);
}
} // namespace

BinaryReader::BinaryReader(const Quenix::Ref<Stream>& input) : m_Stream(input)
{
    if (!input)
        Quenix::Throw<ArgumentNullException>("input"_qs);
    if (!input->get_CanRead())
        Quenix::Throw<ArgumentException>("Stream was not readable."_qs);
}

void BinaryReader::Fill(std::uint8_t* into, std::int32_t count)
{
    ThrowIfClosed(m_Stream);
    const auto buffer = Quenix::Array<std::uint8_t>::New(count);
    for (std::int32_t taken = 0; taken < count;)
    {
        const std::int32_t read = m_Stream->Read(buffer, taken, count - taken);
        if (read == 0)
            Quenix::Throw<EndOfStreamException>();
        taken += read;
    }
    std::memcpy(into, buffer.Data(), std::size_t(count));
}

template <typename T>
T BinaryReader::Read()
{
    T value;
    Fill(reinterpret_cast<std::uint8_t*>(&value), std::int32_t(sizeof(T)));
    return value;
}

std::uint8_t BinaryReader::ReadByte()
{
    return Read<std::uint8_t>();
}

Quenix::Array<std::uint8_t> BinaryReader::ReadBytes(std::int32_t count)
{
    if (count < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("count"_qs, "Non-negative number required."_qs);
    ThrowIfClosed(m_Stream);
    const auto buffer = Quenix::Array<std::uint8_t>::New(count);
    std::int32_t taken = 0;
    for (std::int32_t read; taken < count && (read = m_Stream->Read(buffer, taken, count - taken)) > 0;)
        taken += read;
    if (taken == count)
        return buffer;
    auto shorter = Quenix::Array<std::uint8_t>::New(taken);
    std::memcpy(shorter.Data(), buffer.Data(), std::size_t(taken));
    return shorter;
}

Quenix::String BinaryReader::ReadString()
{
    std::uint32_t length = 0;
    for (int group = 0;; ++group)
    {
        if (group == 5)
            Quenix::Throw<FormatException>("Too many bytes in what should have been a 7 bit encoded Int32."_qs);
        const std::uint8_t byte = ReadByte();
        length |= std::uint32_t(byte & 0x7f) << (7 * group);
        if ((byte & 0x80) == 0)
            break;
    }
    if (length > 0x7fffffffu)
        Quenix::Throw<IOException>("BinaryReader encountered an invalid string length."_qs);
    const Quenix::Array<std::uint8_t> bytes = ReadBytes(std::int32_t(length));
    if (bytes.Length() != std::int32_t(length))
        Quenix::Throw<EndOfStreamException>();
    return Quenix::StringFromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.Data()), length));
}

void BinaryReader::Dispose()
{
    if (m_Stream)
        m_Stream->Dispose();
    m_Stream = nullptr;
}

BinaryWriter::BinaryWriter(const Quenix::Ref<Stream>& output) : m_Stream(output)
{
    if (!output)
        Quenix::Throw<ArgumentNullException>("output"_qs);
    if (!output->get_CanWrite())
        Quenix::Throw<ArgumentException>("Stream was not writable."_qs);
}

void BinaryWriter::WriteRaw(const void* data, std::int32_t count)
{
    ThrowIfClosed(m_Stream);
    const auto buffer = Quenix::Array<std::uint8_t>::New(count);
    std::memcpy(buffer.Data(), data, std::size_t(count));
    m_Stream->Write(buffer, 0, count);
}

template <typename T>
void BinaryWriter::WriteValue(T value)
{
    WriteRaw(&value, std::int32_t(sizeof(T)));
}

void BinaryWriter::Write(const Quenix::Array<std::uint8_t>& bytes)
{
    if (!bytes)
        Quenix::Throw<ArgumentNullException>("buffer"_qs);
    ThrowIfClosed(m_Stream);
    m_Stream->Write(bytes, 0, bytes.Length());
}

void BinaryWriter::Write(const Quenix::String& text)
{
    if (text.IsNull())
        Quenix::Throw<ArgumentNullException>("value"_qs);
    const std::string utf8 = Quenix::ToUtf8(text);
    std::string prefixed;
    for (auto length = std::uint32_t(utf8.size()); ; length >>= 7)
    {
        prefixed += char(length >= 0x80 ? (length & 0x7f) | 0x80 : length);
        if (length < 0x80)
            break;
    }
    prefixed += utf8;
    WriteRaw(prefixed.data(), std::int32_t(prefixed.size()));
}

void BinaryWriter::Dispose()
{
    if (m_Stream)
        m_Stream->Dispose();
    m_Stream = nullptr;
}

std::int16_t BinaryReader::ReadInt16()
{
    return Read<std::int16_t>();
}

std::int32_t BinaryReader::ReadInt32()
{
    return Read<std::int32_t>();
}

std::uint32_t BinaryReader::ReadUInt32()
{
    return Read<std::uint32_t>();
}

std::int64_t BinaryReader::ReadInt64()
{
    return Read<std::int64_t>();
}

float BinaryReader::ReadSingle()
{
    return Read<float>();
}

double BinaryReader::ReadDouble()
{
    return Read<double>();
}

void BinaryWriter::Write(bool value)
{
    WriteValue(std::uint8_t(value ? 1 : 0));
}

void BinaryWriter::Write(std::uint8_t value)
{
    WriteValue(value);
}

void BinaryWriter::Write(std::int16_t value)
{
    WriteValue(value);
}

void BinaryWriter::Write(std::int32_t value)
{
    WriteValue(value);
}

void BinaryWriter::Write(std::uint32_t value)
{
    WriteValue(value);
}

void BinaryWriter::Write(std::int64_t value)
{
    WriteValue(value);
}

void BinaryWriter::Write(float value)
{
    WriteValue(value);
}

void BinaryWriter::Write(double value)
{
    WriteValue(value);
}

const Quenix::ClassInfo& BinaryReader::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<BinaryReader>("System.IO", "BinaryReader");
    return info;
}

const Quenix::ClassInfo& BinaryWriter::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<BinaryWriter>("System.IO", "BinaryWriter");
    return info;
}
} // namespace System::IO
