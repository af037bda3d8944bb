#include "Runtime/Objects/StreamedResource.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "Runtime/Serialization/TypeTree/TypeTreeNode.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr std::uint64_t kBeyondFourGiB = 0x0000000123456789ull;

// The same fields without "m_Size", as older data might store them.
struct ResourceWithoutSize
{
    basic_string m_Source;
    std::uint64_t m_Offset = 0;

    static const char* TypeName() { return "StreamedResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", 1);
        transfer.Transfer(m_Offset, "m_Offset", 1);
    }
};

StreamedResource Resource(const char* source, std::uint64_t offset, std::uint64_t size)
{
    StreamedResource resource;
    resource.m_Source = source;
    resource.m_Offset = offset;
    resource.m_Size = size;
    return resource;
}

template <class Stored>
dynamic_array<std::uint8_t> Write(Stored& stored)
{
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    transfer.Transfer(stored, "m_Resource");
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

template <class Transfer>
StreamedResource Read(dynamic_array<std::uint8_t>& bytes)
{
    StreamedResource resource;
    MemoryCacheReader reader(bytes);
    Transfer transfer(0, kMemTest);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    transfer.Transfer(resource, "m_Resource");
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    return resource;
}

template <class Stored>
void BuildTree(Stored& stored, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(stored, "m_Resource");
}

// Reverses the bytes of both integers (their positions follow the string).
void SwapIntegers(dynamic_array<std::uint8_t>& bytes)
{
    const std::size_t end = bytes.size();
    std::reverse(bytes.data() + end - 16, bytes.data() + end - 8);
    std::reverse(bytes.data() + end - 8, bytes.data() + end);
    std::uint8_t* length = bytes.data();
    std::reverse(length, length + 4);
}

TEST(StreamedResourceTests, WriteAndReadRoundTrip)
{
    for (const StreamedResource& stored :
         {Resource("", 0, 0), Resource("sharedassets0.resource", kBeyondFourGiB, 1ull << 33),
          Resource("abc", 5, 7)})
    {
        StreamedResource copy = stored;
        dynamic_array<std::uint8_t> bytes = Write(copy);
        EXPECT_EQ(bytes.size() % 4, 0u);
        EXPECT_TRUE(StreamedResource::Equals(Read<StreamReadTransfer>(bytes), stored))
            << stored.m_Source.c_str();
    }
}

TEST(StreamedResourceTests, SwappedReadSwapsAllEightBytes)
{
    StreamedResource stored = Resource("abcd", kBeyondFourGiB, 0x0102030405060708ull);
    dynamic_array<std::uint8_t> bytes = Write(stored);
    SwapIntegers(bytes);
    EXPECT_TRUE(StreamedResource::Equals(Read<StreamReadSwapTransfer>(bytes), stored));
}

TEST(StreamedResourceTests, TypeTreeMarksTheThreeFields)
{
    StreamedResource stored;
    TypeTree tree;
    BuildTree(stored, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "StreamedResource");
    const char* const names[] = {"m_Source", "m_Offset", "m_Size"};
    const char* const types[] = {"string", "UInt64", "UInt64"};
    TypeTreeIterator field = root.FirstChild();
    for (int i = 0; i < 3; ++i, field = field.Next())
    {
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(field.Name(), names[i]);
        EXPECT_STREQ(field.Type(), types[i]);
        EXPECT_EQ(field.Node().m_MetaFlag & 1u, 1u) << names[i];
        if (i > 0)
        {
            EXPECT_EQ(field.Node().m_ByteSize, 8);
        }
    }
    EXPECT_TRUE(field.IsNull());
}

TEST(StreamedResourceTests, GuidedReadKeepsAMissingSize)
{
    ResourceWithoutSize stored;
    stored.m_Source = "clip.resource";
    stored.m_Offset = kBeyondFourGiB;
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<std::uint8_t> bytes = Write(stored);

    StreamedResource resource = Resource("old", 1, 99);
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTest).InitRead(reader, 0, bytes.size());
    transfer.Transfer(resource, "m_Resource");
    transfer.GetCachedReader().EndRead();
    EXPECT_STREQ(resource.m_Source.c_str(), "clip.resource");
    EXPECT_EQ(resource.m_Offset, kBeyondFourGiB);
    EXPECT_EQ(resource.m_Size, 99u);
}

TEST(StreamedResourceTests, EqualityComparesAllThreeFields)
{
    const StreamedResource base = Resource("a", 1, 2);
    EXPECT_TRUE(StreamedResource::Equals(base, Resource("a", 1, 2)));
    EXPECT_FALSE(StreamedResource::Equals(base, Resource("a", 1, 3)));
    EXPECT_FALSE(StreamedResource::Equals(base, Resource("a", 2, 2)));
    EXPECT_FALSE(StreamedResource::Equals(base, Resource("b", 1, 2)));
}
} // namespace
