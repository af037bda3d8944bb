#include "Runtime/Storage/Serialization/TypelessData.h"

#include "Runtime/Core/Log/LogCapture.h"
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

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A texture-like record: a leading int, then the payload, then a trailing marker byte.
struct Payload
{
    std::int32_t m_Lead = 0;
    dynamic_array<std::uint8_t> m_Data;
    std::uint8_t m_Marker = 0;
    bool m_NullBuffer = false;

    static const char* TypeName() { return "Payload"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lead, "m_Lead");
        std::uint32_t count = static_cast<std::uint32_t>(m_Data.size());
        TransferTypelessData(transfer, count, "image data", 1);
        if constexpr (TransferFunction::IsReading())
            m_Data.Resize(count);
        TransferTypelessDataBytes(transfer, count, m_NullBuffer ? nullptr : m_Data.data());
        transfer.Transfer(m_Marker, "m_Marker");
    }
};

// The same record stored before it had a payload.
struct LeadOnly
{
    std::int32_t m_Lead = 3;
    static const char* TypeName() { return "Payload"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lead, "m_Lead");
    }
};

Payload MakePayload(std::initializer_list<std::uint8_t> bytes)
{
    Payload payload;
    payload.m_Lead = 0x01020304;
    for (std::uint8_t byte : bytes)
        payload.m_Data.PushBack(byte);
    payload.m_Marker = 0xEE;
    return payload;
}

Bytes Write(Payload& payload)
{
    dynamic_array<std::uint8_t> storage;
    MemoryCacheWriter writer(storage);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(payload, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return Bytes(storage.begin(), storage.end());
}

template <class ReadTransfer>
std::uint64_t Read(const Bytes& bytes, Payload& payload)
{
    dynamic_array<std::uint8_t> storage;
    for (std::uint8_t byte : bytes)
        storage.PushBack(byte);
    MemoryCacheReader reader(storage);
    ReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, storage.size());
    transfer.Transfer(payload, "Base");
    return transfer.GetCachedReader().EndRead();
}

TypeTree BuildTree(Payload& payload)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &payload, sizeof(payload));
    transfer.Transfer(payload, "Base");
    return tree;
}

std::uint64_t SafeRead(const TypeTree& tree, const Bytes& bytes, Payload& payload)
{
    dynamic_array<std::uint8_t> storage;
    for (std::uint8_t byte : bytes)
        storage.PushBack(byte);
    MemoryCacheReader cacher(storage);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, storage.size(), 0, kMemDefault)
        .InitRead(cacher, 0, storage.size());
    transfer.Transfer(payload, "Base");
    return transfer.GetCachedReader().EndRead();
}
} // namespace

TEST(TypelessData, FiveBytesAfterAnAlignedPositionTakeTwelve)
{
    Payload payload = MakePayload({1, 2, 3, 4, 5});
    const Bytes expected = {4, 3, 2, 1, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0xEE};
    EXPECT_EQ(Write(payload), expected);

    Payload read;
    EXPECT_EQ(Read<StreamReadTransfer>(expected, read), expected.size());
    ASSERT_EQ(read.m_Data.size(), 5u);
    EXPECT_EQ(read.m_Data[4], 5);
    EXPECT_EQ(read.m_Marker, 0xEE);
}

TEST(TypelessData, EmptyPayloadIsOnlyItsCount)
{
    Payload payload = MakePayload({});
    const Bytes expected = {4, 3, 2, 1, 0, 0, 0, 0, 0xEE};
    EXPECT_EQ(Write(payload), expected);
    Payload read;
    EXPECT_EQ(Read<StreamReadTransfer>(expected, read), expected.size());
    EXPECT_EQ(read.m_Marker, 0xEE);
}

TEST(TypelessData, SwappedCountAndNullBuffer)
{
    const Bytes bigEndian = {1, 2, 3, 4, 0, 0, 0, 3, 7, 8, 9, 0, 0xEE};
    Payload read;
    EXPECT_EQ(Read<StreamReadSwapTransfer>(bigEndian, read), bigEndian.size());
    ASSERT_EQ(read.m_Data.size(), 3u);
    EXPECT_EQ(read.m_Data[0], 7);
    EXPECT_EQ(read.m_Marker, 0xEE);

    Payload skipping;
    skipping.m_NullBuffer = true;
    const Bytes little = {4, 3, 2, 1, 3, 0, 0, 0, 7, 8, 9, 0, 0xEE};
    EXPECT_EQ(Read<StreamReadTransfer>(little, skipping), little.size());
    EXPECT_EQ(skipping.m_Marker, 0xEE) << "the bytes are skipped, alignment included";
}

TEST(TypelessData, CountBeyondTheDataIsCorruptionNotAnAllocation)
{
    const Bytes corrupt = {4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    Payload read;
    ScopedLogCapture capture;
    Read<StreamReadTransfer>(corrupt, read);
    EXPECT_EQ(read.m_Data.size(), 0u);
    EXPECT_TRUE(capture.Contains("is corrupted!"));
}

TEST(TypelessData, TypeTreeNodes)
{
    Payload payload = MakePayload({1});
    const TypeTree tree = BuildTree(payload);
    const TypeTreeIterator lead = tree.Root().FirstChild();
    const TypeTreeIterator array = lead.Next();
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ(array.Name(), "image data");
    EXPECT_STREQ(array.Type(), "TypelessData");
    EXPECT_EQ(array.Node().m_IsArray, 1);
    EXPECT_EQ(array.Node().m_ByteSize, -1);
    EXPECT_EQ(array.Node().m_MetaFlag, 1u | kMetaAlignBytes);
    EXPECT_TRUE(tree.Root().Node().m_MetaFlag & kMetaAnyChildAlignsBytes);
    const TypeTreeIterator size = array.FirstChild();
    EXPECT_STREQ(size.Name(), "size");
    EXPECT_STREQ(size.Type(), "int");
    const TypeTreeIterator data = size.Next();
    EXPECT_STREQ(data.Name(), "data");
    EXPECT_STREQ(data.Type(), "UInt8");
    EXPECT_EQ(data.Node().m_ByteSize, 1);
    EXPECT_EQ(data.Node().m_MetaFlag, 1u);
}

TEST(TypelessData, TypeTreeReadTakesTheBytesAfterTheCount)
{
    Payload payload = MakePayload({9, 8, 7, 6, 5});
    const TypeTree tree = BuildTree(payload);
    const Bytes bytes = Write(payload);
    Payload read;
    SafeRead(tree, bytes, read);
    ASSERT_EQ(read.m_Data.size(), 5u);
    EXPECT_EQ(read.m_Data[0], 9);
    EXPECT_EQ(read.m_Data[4], 5);
    EXPECT_EQ(read.m_Marker, 0xEE);
}

TEST(TypelessData, MissingFieldInTypeTreeReadGivesNoBytes)
{
    LeadOnly lead;
    TypeTree tree;
    {
        TypeTreeBuildTransfer transfer(tree, 0, &lead, sizeof(lead));
        transfer.Transfer(lead, "Base");
    }
    const Bytes bytes = {3, 0, 0, 0};
    Payload read = MakePayload({1, 2});
    SafeRead(tree, bytes, read);
    EXPECT_EQ(read.m_Lead, 3);
    EXPECT_EQ(read.m_Data.size(), 0u);
}
