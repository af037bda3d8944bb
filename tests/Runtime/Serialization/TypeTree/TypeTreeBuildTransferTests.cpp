#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"

#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTransferTestTypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace
{
struct ExpectedNode
{
    const char* name;
    const char* type;
    int level;
    int byteSize;
    int isArray;
    std::uint32_t metaFlags;
    std::uint32_t byteOffset;
};

constexpr std::uint32_t kNone = kTypeTreeNoByteOffset;

TEST(TypeTreeBuildTransfer, DescribesFieldsStringsArraysAndAlignment)
{
    TestSample sample;
    const TypeTree tree = BuildTree(sample);
    const ExpectedNode expected[] = {
        {"Base", "TestSample", 0, -1, 0, 0x8000, 0},
        {"value", "int", 1, 4, 0, 0, offsetof(TestSample, value)},
        {"inner", "TestInner", 1, 5, 0, 0x8000, offsetof(TestSample, inner)},
        {"x", "float", 2, 4, 0, 0, offsetof(TestSample, inner) + offsetof(TestInner, x)},
        {"flag", "bool", 2, 1, 0, 0x4000, offsetof(TestSample, inner) + offsetof(TestInner, flag)},
        {"name", "string", 1, -1, 0, 0x8000, offsetof(TestSample, name)},
        {"Array", "Array", 2, -1, 1, 0x4001, kNone},
        {"size", "int", 3, 4, 0, 0x1, kNone},
        {"data", "char", 3, 1, 0, 0x1, kNone},
        {"list", "vector", 1, -1, 0, 0, offsetof(TestSample, list)},
        {"Array", "Array", 2, -1, 1, 0, kNone},
        {"size", "int", 3, 4, 0, 0, kNone},
        {"data", "float", 3, 4, 0, 0, kNone},
    };
    ASSERT_EQ(tree.NodeCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE("node " + std::to_string(i));
        const TypeTreeIterator node(&tree, i);
        EXPECT_STREQ(node.Name(), expected[i].name);
        EXPECT_STREQ(node.Type(), expected[i].type);
        EXPECT_EQ(node.Node().m_Level, expected[i].level);
        EXPECT_EQ(node.Node().m_ByteSize, expected[i].byteSize);
        EXPECT_EQ(node.Node().m_IsArray, expected[i].isArray);
        EXPECT_EQ(node.Node().m_MetaFlag, expected[i].metaFlags);
        EXPECT_EQ(node.Node().m_Index, static_cast<int>(i));
        EXPECT_EQ(node.ByteOffset(), expected[i].byteOffset);
    }
}

TEST(TypeTreeBuildTransfer, ChildrenInheritMetaFlagsButNotTheChildAlignsBit)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, kTransferNoFieldIndexForMarkedNodes, nullptr, 0);
    transfer.BeginNode("Base", "Holder", nullptr, 0x8000 | 0x40);
    transfer.BeginNode("hidden", "Hidden", nullptr, kMetaNoFieldIndex);
    transfer.BeginNode("inside", "int", nullptr, 0);
    transfer.SetByteSize(4);
    transfer.EndNode();
    transfer.EndNode();
    transfer.BeginNode("shown", "int", nullptr, 0);
    transfer.SetByteSize(4);
    transfer.EndNode();
    transfer.SetClassVersion(3);
    transfer.EndNode();

    ASSERT_EQ(tree.NodeCount(), 4u);
    EXPECT_EQ(tree.Nodes()[1].m_MetaFlag, 0x40u | kMetaNoFieldIndex);
    EXPECT_EQ(tree.Nodes()[2].m_MetaFlag, 0x40u | kMetaNoFieldIndex);
    EXPECT_EQ(tree.Nodes()[3].m_MetaFlag, 0x40u);
    // Marked nodes and their descendants take no index when the transfer asks for it.
    EXPECT_EQ(tree.Nodes()[0].m_Index, 0);
    EXPECT_EQ(tree.Nodes()[1].m_Index, -1);
    EXPECT_EQ(tree.Nodes()[2].m_Index, -1);
    EXPECT_EQ(tree.Nodes()[3].m_Index, 1);
    EXPECT_EQ(tree.Nodes()[0].m_Version, 3);
    EXPECT_EQ(tree.Nodes()[0].m_ByteSize, 8);
    EXPECT_TRUE(transfer.CurrentNode().IsNull());
}

TEST(TypeTreeBuildTransfer, ScriptInstanceFieldsGetOffsetsWithBit31)
{
    struct Instance
    {
        std::int32_t header[4];
        float speed;
    } instance{};
    std::int32_t native = 0;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &native, sizeof(native));
    transfer.SetScriptInstanceRange(&instance, sizeof(instance));
    transfer.BeginNode("Base", "Script", &native, 0);
    transfer.Transfer(instance.speed, "speed");
    float outside = 0;
    transfer.Transfer(outside, "outside");
    transfer.EndNode();
    EXPECT_EQ(tree.Root().ByteOffset(), 0u);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).ByteOffset(), 16u | 0x80000000u);
    EXPECT_EQ(TypeTreeIterator(&tree, 2).ByteOffset(), kNone);
}

TEST(TypeTreeBuildTransfer, AlignWithoutChildrenChangesNothing)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginNode("Base", "Empty", nullptr, 0);
    transfer.Align();
    transfer.EndNode();
    EXPECT_EQ(tree.Root().Node().m_MetaFlag, 0u);
    EXPECT_EQ(tree.Root().Node().m_ByteSize, 0);
}
} // namespace
