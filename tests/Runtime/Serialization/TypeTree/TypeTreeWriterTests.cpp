#include "Runtime/Serialization/TypeTree/TypeTreeWriter.h"

#include "Runtime/Serialization/TypeTree/CommonString.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeEquality.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Base(MyClass) -> m_Value(int, 4 bytes, version 3, aligned); m_Items(vector) -> Array
TypeTree MakeTree()
{
    TypeTree tree;
    tree.SetName(tree.Root(), "Base");
    tree.SetType(tree.Root(), "MyClass");
    tree.MutableNode(tree.Root()).m_MetaFlag = 0x8000;
    tree.MutableNode(tree.Root()).m_Index = 0;
    TypeTreeIterator value = tree.AppendChild(tree.Root());
    tree.SetName(value, "m_Value");
    tree.SetType(value, "int");
    TypeTreeNode& valueNode = tree.MutableNode(value);
    valueNode.m_Version = 3;
    valueNode.m_ByteSize = 4;
    valueNode.m_Index = 1;
    valueNode.m_MetaFlag = 0x4000;
    TypeTreeIterator items = tree.AppendChild(tree.Root());
    tree.SetName(items, "m_Items");
    tree.SetType(items, "vector");
    TypeTreeIterator array = tree.AppendChild(items);
    tree.SetName(array, "Array");
    tree.SetType(array, "Array");
    tree.MutableNode(array).m_IsArray = 1;
    return tree;
}

std::vector<std::uint8_t> Written(const TypeTree& tree, int version, bool swap)
{
    dynamic_array<std::uint8_t> output;
    WriteTypeTree(tree, output, version, swap);
    return std::vector<std::uint8_t>(output.begin(), output.end());
}

TEST(WriteTypeTree, BlobFormMatchesTheStoredLayoutByteForByte)
{
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "swapped" : "native");
        TypeTreeTestBytes expected(swap);
        expected.U32(4).U32(24);
        expected.BlobNode(1, 0, 0, 0, kCommonStringBit | 55, -1, 0, 0x8000);
        expected.BlobNode(3, 1, 0, kCommonStringBit | 224, 8, 4, 1, 0x4000);
        expected.BlobNode(1, 1, 0, kCommonStringBit | 991, 16, -1, -1, 0);
        expected.BlobNode(1, 2, 1, kCommonStringBit | 49, kCommonStringBit | 49, -1, -1, 0);
        expected.Raw("MyClass\0m_Value\0m_Items\0", 24);
        EXPECT_EQ(Written(MakeTree(), 17, swap), expected.Bytes());
    }
}

TEST(WriteTypeTree, LegacyFormMatchesTheStoredLayoutByteForByte)
{
    TypeTreeTestBytes expected(true);
    auto node = [&](const char* type, const char* name, int size, int index, int isArray,
                    int version, std::uint32_t meta, std::uint32_t children)
    {
        expected.Text(type).Text(name).I32(size).I32(index).I32(isArray).I32(version).U32(meta).U32(
            children);
    };
    node("MyClass", "Base", -1, 0, 0, 1, 0x8000, 2);
    node("int", "m_Value", 4, 1, 0, 3, 0x4000, 0);
    node("vector", "m_Items", -1, -1, 0, 1, 0, 1);
    node("Array", "Array", -1, -1, 1, 1, 0, 0);
    EXPECT_EQ(Written(MakeTree(), 9, true), expected.Bytes());
}

TEST(WriteTypeTree, EveryFormReadsBackToAnEqualTree)
{
    const TypeTree tree = MakeTree();
    for (int version : {2, 3, 5, 9, 10, 11, 12, 17, 22})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE("version " + std::to_string(version) + (swap ? " swapped" : ""));
            dynamic_array<std::uint8_t> output;
            output.PushBack(0x5A); // writing appends
            WriteTypeTree(tree, output, version, swap);
            const std::uint8_t* cursor = output.data() + 1;
            TypeTree read;
            ASSERT_TRUE(ReadTypeTree(read, cursor, output.end(), version, swap));
            EXPECT_EQ(cursor, output.end());
            // Format 3 stores no meta flags, so the alignment point of m_Value is lost.
            EXPECT_EQ(EqualTypeTrees(tree.Root(), read.Root()), version != 3);
            ASSERT_EQ(read.NodeCount(), tree.NodeCount());
            for (std::size_t i = 0; i < tree.NodeCount(); ++i)
            {
                EXPECT_EQ(read.Nodes()[i].m_Level, tree.Nodes()[i].m_Level);
                EXPECT_EQ(read.Nodes()[i].m_IsArray, tree.Nodes()[i].m_IsArray);
                if (version != 3)
                {
                    EXPECT_EQ(read.Nodes()[i].m_MetaFlag, tree.Nodes()[i].m_MetaFlag);
                }
            }
        }
    }
}
} // namespace
