#pragma once

#include "Platform/Quenix/Stream.h"
#include "Platform/Quenix/String.h"

namespace System::IO
{
// System.IO.BinaryReader: little-endian values and length-prefixed UTF-8 strings from a stream.
// A value the stream ends inside raises EndOfStreamException.
class BinaryReader final : public Quenix::Object
{
    QUENIX_CLASS(BinaryReader, Quenix::Object);

public:
    // A stream that cannot be read raises ArgumentException.
    explicit BinaryReader(const Quenix::Ref<Stream>& input);

    Quenix::Ref<Stream> get_BaseStream() const { return m_Stream; }
    bool ReadBoolean() { return ReadByte() != 0; }
    std::uint8_t ReadByte();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    // Up to `count` bytes: fewer at the end of the stream; a negative count raises.
    Quenix::Array<std::uint8_t> ReadBytes(std::int32_t count);
    // A 7-bit-encoded byte length, then that many bytes of UTF-8. A length of more than five
    // groups raises FormatException.
    Quenix::String ReadString();
    void Dispose();
    void Close() { Dispose(); }

private:
    BinaryReader() = default;
    template <typename T>
    T Read();
    void Fill(std::uint8_t* into, std::int32_t count);

    Quenix::Ref<Stream> m_Stream;
};

// System.IO.BinaryWriter: the values BinaryReader reads, written to a stream.
class BinaryWriter final : public Quenix::Object
{
    QUENIX_CLASS(BinaryWriter, Quenix::Object);

public:
    // A stream that cannot be written raises ArgumentException.
    explicit BinaryWriter(const Quenix::Ref<Stream>& output);

    Quenix::Ref<Stream> get_BaseStream() const { return m_Stream; }
    void Write(bool value);
    void Write(std::uint8_t value);
    void Write(std::int16_t value);
    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(std::int64_t value);
    void Write(float value);
    void Write(double value);
    void Write(const Quenix::Array<std::uint8_t>& bytes);
    // A null string raises ArgumentNullException.
    void Write(const Quenix::String& text);
    void Flush() { m_Stream->Flush(); }
    void Dispose();
    void Close() { Dispose(); }

private:
    BinaryWriter() = default;
    template <typename T>
    void WriteValue(T value);
    void WriteRaw(const void* data, std::int32_t count);

    Quenix::Ref<Stream> m_Stream;
};
} // namespace System::IO
