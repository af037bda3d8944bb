#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class TypeTreeTestObject : public Object
{
public:
    TypeTreeTestObject() : Object(kMemBaseObject) {}
    ~TypeTreeTestObject() override = default;

    const TypeRecord* GetTypeRecord() const override
    {
        static const TypeRecord record = []
        {
            TypeRecord filled;
            filled.className = "TypeTreeTestObject";
            filled.size = sizeof(TypeTreeTestObject);
            return filled;
        }();
        return &record;
    }

    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }

    float m_Speed = 0;
    bool m_Enabled = false;
};

std::uint32_t OffsetInObject(const Object& object, const void* field)
{
    return static_cast<std::uint32_t>(static_cast<const char*>(field) -
                                      reinterpret_cast<const char*>(&object));
}

TEST(GenerateTypeTree, ReplacesTheTreeWithTheObjectsLayout)
{
    TypeTreeTestObject object;
    TypeTree tree;
    tree.SetName(tree.AppendChild(tree.Root()), "m_Stale");
    GenerateTypeTree(object, tree, 0);

    ASSERT_EQ(tree.NodeCount(), 3u);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "TypeTreeTestObject");
    EXPECT_EQ(tree.Root().Node().m_Version, 2);
    EXPECT_EQ(tree.Root().Node().m_ByteSize, 5);
    EXPECT_EQ(tree.Root().ByteOffset(), 0u);
    const TypeTreeIterator speed = tree.Root().FindChildByPath("m_Speed");
    const TypeTreeIterator enabled = tree.Root().FindChildByPath("m_Enabled");
    ASSERT_FALSE(speed.IsNull());
    ASSERT_FALSE(enabled.IsNull());
    EXPECT_EQ(speed.ByteOffset(), OffsetInObject(object, &object.m_Speed));
    EXPECT_EQ(enabled.ByteOffset(), OffsetInObject(object, &object.m_Enabled));
    EXPECT_TRUE(enabled.Node().AlignsAfter());
    // "m_Stale" went with the reset; only the two field names are in the pool.
    EXPECT_EQ(tree.StringBuffer().size(), sizeof("TypeTreeTestObject") + sizeof("m_Speed"));
}
} // namespace
