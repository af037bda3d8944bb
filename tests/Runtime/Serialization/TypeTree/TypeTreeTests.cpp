#include "Runtime/Serialization/TypeTree/TypeTree.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/CommonString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
TEST(TypeTree, NewTreeHoldsOnlyItsDefaultRoot)
{
    TypeTree tree;
    ASSERT_EQ(tree.NodeCount(), 1u);
    const TypeTreeNode& root = tree.Root().Node();
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_Level, 0);
    EXPECT_EQ(root.m_IsArray, 0);
    EXPECT_EQ(root.m_TypeStrOffset, 0u);
    EXPECT_EQ(root.m_NameStrOffset, 0u);
    EXPECT_EQ(root.m_ByteSize, -1);
    EXPECT_EQ(root.m_Index, -1);
    EXPECT_EQ(root.m_MetaFlag, 0u);
    EXPECT_TRUE(tree.StringBuffer().empty());
    EXPECT_TRUE(tree.ByteOffsets().empty());
    EXPECT_EQ(tree.GetLabel(), kMemTypeTree);
    EXPECT_TRUE(tree.Root().FirstChild().IsNull());
    // The unnamed root reads as empty names even though its pool is empty.
    EXPECT_STREQ(tree.Root().Name(), "");
    EXPECT_STREQ(tree.Root().Type(), "");
}

TEST(TypeTree, CommonNamesAreStoredByTableOffsetWithoutPoolSpace)
{
    TypeTree tree;
    tree.SetName(tree.Root(), "m_Name");
    tree.SetType(tree.Root(), "int");
    EXPECT_EQ(tree.Root().Node().m_NameStrOffset, CommonString::kM_Name | kCommonStringBit);
    EXPECT_EQ(tree.Root().Node().m_NameStrOffset, 433u | 0x80000000u);
    EXPECT_EQ(tree.Root().Name(), CommonStringText(CommonString::kM_Name));
    EXPECT_EQ(tree.Root().Type(), CommonStringText(CommonString::kInt));
    EXPECT_TRUE(tree.StringBuffer().empty());
}

TEST(TypeTree, OtherNamesAreKeptOnceInThePool)
{
    TypeTree tree;
    TypeTreeIterator a = tree.AppendChild(tree.Root());
    TypeTreeIterator b = tree.AppendChild(tree.Root());
    tree.SetName(a, "m_Speed");
    tree.SetName(b, std::string("m_Speed").c_str());
    tree.SetType(b, "MyStruct");
    EXPECT_EQ(a.Node().m_NameStrOffset, 0u);
    EXPECT_EQ(b.Node().m_NameStrOffset, 0u);
    EXPECT_EQ(b.Node().m_TypeStrOffset, 8u);
    ASSERT_EQ(tree.StringBuffer().size(), 17u);
    EXPECT_EQ(std::memcmp(tree.StringBuffer().data(), "m_Speed\0MyStruct\0", 17), 0);
    EXPECT_STREQ(b.Name(), "m_Speed");
    EXPECT_STREQ(b.Type(), "MyStruct");
}

TEST(TypeTree, AppendedChildrenAreOneLevelDeeperWithDefaultValues)
{
    TypeTree tree;
    TypeTreeIterator child = tree.AppendChild(tree.Root());
    TypeTreeIterator grandChild = tree.AppendChild(child);
    EXPECT_EQ(child.GetNodeIndex(), 1u);
    EXPECT_EQ(grandChild.GetNodeIndex(), 2u);
    EXPECT_EQ(child.Node().m_Level, 1);
    EXPECT_EQ(grandChild.Node().m_Level, 2);
    EXPECT_EQ(grandChild.Node().m_ByteSize, -1);
    EXPECT_EQ(grandChild.Node().m_Version, 1);
    EXPECT_TRUE(tree.AppendChild(TypeTreeIterator()).IsNull());
}

TEST(TypeTree, ByteOffsetsGrowWithUnsetEntries)
{
    TypeTree tree;
    TypeTreeIterator a = tree.AppendChild(tree.Root());
    TypeTreeIterator b = tree.AppendChild(tree.Root());
    EXPECT_EQ(b.ByteOffset(), kTypeTreeNoByteOffset);
    tree.SetByteOffset(b, 12);
    ASSERT_EQ(tree.ByteOffsets().size(), 3u);
    EXPECT_EQ(tree.Root().ByteOffset(), kTypeTreeNoByteOffset);
    EXPECT_EQ(a.ByteOffset(), kTypeTreeNoByteOffset);
    EXPECT_EQ(b.ByteOffset(), 12u);
    tree.SetByteOffset(a, 4);
    EXPECT_EQ(a.ByteOffset(), 4u);
    EXPECT_EQ(b.ByteOffset(), 12u);
}

TEST(TypeTree, CopyTakesNodesPoolAndOffsetsAndResetForgetsThem)
{
    TypeTree tree;
    TypeTreeIterator child = tree.AppendChild(tree.Root());
    tree.SetName(child, "m_Custom");
    tree.SetByteOffset(child, 8);

    TypeTree copy(tree);
    tree.Reset();
    ASSERT_EQ(copy.NodeCount(), 2u);
    EXPECT_STREQ(TypeTreeIterator(&copy, 1).Name(), "m_Custom");
    EXPECT_EQ(TypeTreeIterator(&copy, 1).ByteOffset(), 8u);

    EXPECT_EQ(tree.NodeCount(), 1u);
    EXPECT_TRUE(tree.StringBuffer().empty());
    EXPECT_TRUE(tree.ByteOffsets().empty());
}

TEST(TypeTree, OffsetsOutsideTheirTablesReadAsEmpty)
{
    TypeTree tree;
    tree.SetName(tree.Root(), "m_Custom");
    EXPECT_STREQ(tree.StringAt(0), "m_Custom");
    EXPECT_STREQ(tree.StringAt(100), "");
    EXPECT_STREQ(tree.StringAt(kCommonStringBit | 100000), "");
}
} // namespace
