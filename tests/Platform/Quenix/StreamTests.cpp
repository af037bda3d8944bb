#include "Platform/Quenix/BinaryReader.h"
#include "Platform/Quenix/DeflateStream.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/MemoryStream.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Thrown.h"
#include "tests/Platform/Quenix/ByteArrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace System;
using namespace System::IO;
using namespace System::IO::Compression;
using namespace Quenix::Literals;

TEST(MemoryStreamTest, WritesSeeksAndReadsAndFillsGapsWithZeros)
{
    auto stream = Quenix::New<MemoryStream>();
    stream->Write(Bytes({1, 2, 3}), 0, 3);
    EXPECT_EQ(stream->get_Length(), 3);
    stream->Seek(5, SeekOrigin::Begin);
    stream->WriteByte(9);
    EXPECT_EQ(Vector(stream->ToArray()), (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 9}));
    stream->Seek(-5, SeekOrigin::End);
    auto into = Quenix::Array<std::uint8_t>::New(4);
    EXPECT_EQ(stream->Read(into, 1, 3), 3);
    EXPECT_EQ(Vector(into), (std::vector<std::uint8_t>{0, 2, 3, 0}));
    stream->set_Position(6);
    EXPECT_EQ(stream->ReadByte(), -1);
    stream->SetLength(2);
    EXPECT_EQ(stream->get_Position(), 2);
    EXPECT_EQ(Vector(stream->ToArray()), (std::vector<std::uint8_t>{1, 2}));
}

TEST(MemoryStreamTest, BadArgumentsFixedStreamsAndClosedStreamsRaise)
{
    auto stream = Quenix::New<MemoryStream>(Bytes({1, 2}));
    const auto buffer = Quenix::Array<std::uint8_t>::New(4);
    EXPECT_THROW(stream->Read(nullptr, 0, 1), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(stream->Read(buffer, -1, 1), Quenix::Thrown<ArgumentOutOfRangeException>);
    EXPECT_THROW(stream->Read(buffer, 2, 3), Quenix::Thrown<ArgumentException>);
    EXPECT_THROW(stream->Seek(-3, SeekOrigin::Current), Quenix::Thrown<IOException>);
    stream->Write(Bytes({7, 8}), 0, 2);
    EXPECT_THROW(stream->WriteByte(9), Quenix::Thrown<NotSupportedException>) << "a stream over bytes cannot grow";
    stream->Dispose();
    EXPECT_FALSE(stream->get_CanRead());
    EXPECT_THROW(stream->get_Length(), Quenix::Thrown<ObjectDisposedException>);
    EXPECT_EQ(Vector(stream->ToArray()), (std::vector<std::uint8_t>{7, 8}));
    EXPECT_THROW(Quenix::New<MemoryStream>(nullptr), Quenix::Thrown<ArgumentNullException>);
}

TEST(DeflateStreamTest, CompressedTextInflatesBackAndAHandMadeBlockReads)
{
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "inning " + std::to_string(i % 9) + " pitch ";
    auto packed = Quenix::New<MemoryStream>();
    {
        auto deflate = Quenix::New<DeflateStream>(packed, CompressionMode::Compress, true);
        const auto bytes = Bytes(std::vector<std::uint8_t>(text.begin(), text.end()));
        deflate->Write(bytes, 0, bytes.Length());
        deflate->Dispose();
    }
    EXPECT_LT(packed->get_Length(), std::int64_t(text.size() / 10));
    packed->set_Position(0);
    auto inflate = Quenix::New<DeflateStream>(packed, CompressionMode::Decompress);
    std::string back;
    const auto chunk = Quenix::Array<std::uint8_t>::New(1000);
    for (std::int32_t read; (read = inflate->Read(chunk, 0, 1000)) > 0;)
        back.append(reinterpret_cast<const char*>(chunk.Data()), std::size_t(read));
    EXPECT_EQ(back, text);
    EXPECT_THROW(inflate->WriteByte(1), Quenix::Thrown<NotSupportedException>);
    inflate->Dispose();
    EXPECT_THROW(packed->get_Length(), Quenix::Thrown<ObjectDisposedException>) << "closed with the deflate stream";

    // "hello" in one fixed-Huffman block.
    auto hello = Quenix::New<DeflateStream>(Quenix::New<MemoryStream>(Bytes({0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00})),
                                            CompressionMode::Decompress);
    auto out = Quenix::Array<std::uint8_t>::New(16);
    EXPECT_EQ(hello->Read(out, 0, 16), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), 5), "hello");
    EXPECT_EQ(hello->Read(out, 0, 16), 0);

    auto junk = Quenix::New<DeflateStream>(Quenix::New<MemoryStream>(Bytes({0xff, 0xff, 0xff, 0xff})),
                                           CompressionMode::Decompress);
    EXPECT_THROW(junk->Read(out, 0, 16), Quenix::Thrown<InvalidDataException>);
}

TEST(BinaryReaderWriterTest, ValuesAndStringsRoundTripInTheirByteLayout)
{
    auto stream = Quenix::New<MemoryStream>();
    auto writer = Quenix::New<BinaryWriter>(stream);
    writer->Write(std::int32_t(1));
    writer->Write("hi"_qs);
    writer->Write(true);
    writer->Write(-2.5);
    writer->Write(std::int64_t(-7));
    writer->Write(Quenix::StringFromUtf8(std::string(200, 'x') + "\u00e9"));
    const std::vector<std::uint8_t> bytes = Vector(stream->ToArray());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 'h', 'i', 1}));
    EXPECT_EQ(bytes[8 + 8 + 8], 0x80 | (202 & 0x7f));
    EXPECT_EQ(bytes[8 + 8 + 8 + 1], 202 >> 7);

    stream->set_Position(0);
    auto reader = Quenix::New<BinaryReader>(stream);
    EXPECT_EQ(reader->ReadInt32(), 1);
    EXPECT_EQ(Quenix::ToUtf8(reader->ReadString()), "hi");
    EXPECT_TRUE(reader->ReadBoolean());
    EXPECT_DOUBLE_EQ(reader->ReadDouble(), -2.5);
    EXPECT_EQ(reader->ReadInt64(), -7);
    EXPECT_EQ(Quenix::ToUtf8(reader->ReadString()), std::string(200, 'x') + "\u00e9");
    EXPECT_THROW(reader->ReadByte(), Quenix::Thrown<EndOfStreamException>);
    EXPECT_EQ(reader->ReadBytes(4).Length(), 0);
}

TEST(BinaryReaderWriterTest, TruncatedAndMalformedInputRaises)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        bool format;
    };
    const Case cases[] = {
        {{1, 2, 3}, false},                         // an int32 cut short
        {{5, 'a', 'b'}, false},                     // a string shorter than its length
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, true}, // a length of six groups
    };
    for (const Case& c : cases)
    {
        auto reader = Quenix::New<BinaryReader>(Quenix::New<MemoryStream>(Bytes(c.bytes)));
        if (c.format)
            EXPECT_THROW(reader->ReadString(), Quenix::Thrown<FormatException>);
        else if (c.bytes.size() == 3 && c.bytes[0] == 1)
            EXPECT_THROW(reader->ReadInt32(), Quenix::Thrown<EndOfStreamException>);
        else
            EXPECT_THROW(reader->ReadString(), Quenix::Thrown<EndOfStreamException>);
    }
    auto closed = Quenix::New<MemoryStream>();
    closed->Dispose();
    EXPECT_THROW(Quenix::New<BinaryReader>(closed), Quenix::Thrown<ArgumentException>);
    EXPECT_THROW(Quenix::New<BinaryWriter>(nullptr), Quenix::Thrown<ArgumentNullException>);
}
