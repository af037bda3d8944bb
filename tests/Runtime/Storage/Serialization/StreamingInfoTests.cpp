#include "Runtime/Storage/Serialization/StreamingInfo.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

struct Streamed
{
    StreamingInfo m_StreamData;
    std::uint8_t m_Marker = 0;
    static const char* TypeName() { return "Streamed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStreamingInfo(transfer, m_StreamData, "m_StreamData");
        transfer.Transfer(m_Marker, "m_Marker");
    }
};

// The same members stored under another type name.
struct LegacyInfo
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    basic_string path;
    static const char* TypeName() { return "OldStreamInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};

struct LegacyStreamed
{
    LegacyInfo m_StreamData;
    std::uint8_t m_Marker = 0;
    static const char* TypeName() { return "Streamed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamData, "m_StreamData");
        transfer.Transfer(m_Marker, "m_Marker");
    }
};

dynamic_array<std::uint8_t> ToArray(const Bytes& bytes)
{
    dynamic_array<std::uint8_t> array;
    for (std::uint8_t byte : bytes)
        array.PushBack(byte);
    return array;
}

template <class T>
Bytes Write(T& value)
{
    dynamic_array<std::uint8_t> storage;
    MemoryCacheWriter writer(storage);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(value, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return Bytes(storage.begin(), storage.end());
}

template <class ReadTransfer>
std::uint64_t Read(const Bytes& bytes, Streamed& value)
{
    dynamic_array<std::uint8_t> storage = ToArray(bytes);
    MemoryCacheReader reader(storage);
    ReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, storage.size());
    transfer.Transfer(value, "Base");
    return transfer.GetCachedReader().EndRead();
}
} // namespace

TEST(StreamingInfo, BinaryFormAndBothByteOrders)
{
    Streamed value;
    value.m_StreamData.offset = 0x10;
    value.m_StreamData.size = 0x200;
    value.m_StreamData.path = "res";
    value.m_Marker = 0xEE;
    const Bytes little = {0x10, 0, 0, 0, 0, 2, 0, 0, 3, 0, 0, 0, 'r', 'e', 's', 0, 0xEE};
    EXPECT_EQ(Write(value), little);

    const Bytes big = {0, 0, 0, 0x10, 0, 0, 2, 0, 0, 0, 0, 3, 'r', 'e', 's', 0, 0xEE};
    Streamed read;
    EXPECT_EQ(Read<StreamReadSwapTransfer>(big, read), big.size());
    EXPECT_EQ(read.m_StreamData.offset, 0x10u);
    EXPECT_EQ(read.m_StreamData.size, 0x200u);
    EXPECT_STREQ(read.m_StreamData.path.c_str(), "res");
    EXPECT_EQ(read.m_Marker, 0xEE);
}

TEST(StreamingInfo, EmptyPathTakesTwelveBytes)
{
    Streamed value;
    value.m_StreamData.offset = 1;
    const Bytes bytes = Write(value);
    EXPECT_EQ(bytes.size(), 12u + 1u);
    Streamed read;
    EXPECT_EQ(Read<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.m_StreamData.offset, 1u);
}

TEST(StreamingInfo, TypeTreeNodes)
{
    Streamed value;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &value, sizeof(value));
    transfer.Transfer(value, "Base");
    const TypeTreeIterator info = tree.Root().FirstChild();
    EXPECT_STREQ(info.Type(), "StreamingInfo");
    const TypeTreeIterator offset = info.FirstChild();
    const TypeTreeIterator size = offset.Next();
    const TypeTreeIterator path = size.Next();
    EXPECT_STREQ(offset.Type(), "unsigned int");
    EXPECT_EQ(size.Node().m_ByteSize, 4);
    EXPECT_STREQ(path.Type(), "string");
    EXPECT_STREQ(path.FirstChild().Type(), "Array");
    EXPECT_EQ(path.FirstChild().Node().m_MetaFlag & 1u, 1u);
    EXPECT_TRUE(path.Next().IsNull());
}

TEST(StreamingInfo, TypeTreeReadAcceptsAnotherStoredTypeName)
{
    LegacyStreamed stored;
    stored.m_StreamData.offset = 64;
    stored.m_StreamData.size = 128;
    stored.m_StreamData.path = "archive:/data.resS";
    stored.m_Marker = 0x5A;
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &stored, sizeof(stored));
        transfer.Transfer(stored, "Base");
    }
    dynamic_array<std::uint8_t> storage = ToArray(Write(stored));

    Streamed read;
    MemoryCacheReader cacher(storage);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, storage.size(), 0, kMemDefault)
        .InitRead(cacher, 0, storage.size());
    transfer.Transfer(read, "Base");
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(read.m_StreamData.offset, 64u);
    EXPECT_EQ(read.m_StreamData.size, 128u);
    EXPECT_STREQ(read.m_StreamData.path.c_str(), "archive:/data.resS");
    EXPECT_EQ(read.m_Marker, 0x5A);
}
