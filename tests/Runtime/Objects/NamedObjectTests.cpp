#include "ObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>

namespace
{
using NamedObjectTest = ObjectModelTest;

TEST_F(NamedObjectTest, SettingTheSameNameKeepsTheSameText)
{
    TestAsset* asset = MakeObject(kMemTexture);
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("Crate");
    const char* text = asset->GetName();
    asset->SetName("Crate");
    EXPECT_EQ(asset->GetName(), text) << "an equal name must not be copied again";
    asset->SetName("Barrel");
    EXPECT_STREQ(asset->GetName(), "Barrel");
    asset->SetName(nullptr);
    EXPECT_STREQ(asset->GetName(), "");
    DeleteObjectAndFree(asset);
}

TEST_F(NamedObjectTest, StreamsTheNameAsALengthItsBytesAndPadding)
{
    TestAsset* asset = MakeObject();
    asset->SetName("Crate");
    const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*asset);
    const std::uint8_t expected[] = {5, 0, 0, 0, 'C', 'r', 'a', 't', 'e', 0, 0, 0};
    ASSERT_EQ(bytes.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);
    DeleteObjectAndFree(asset);
}

TEST_F(NamedObjectTest, ReadsTheNameBackInBothByteOrders)
{
    TestAsset* source = MakeObject();
    source->SetName("Lantern");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);

    TestAsset* copy = MakeObject();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Lantern");

    dynamic_array<std::uint8_t> swapped(kMemTest);
    const std::uint8_t bigEndian[] = {0, 0, 0, 3, 'O', 'a', 'k', 0};
    for (std::uint8_t byte : bigEndian)
        swapped.PushBack(byte);
    EXPECT_EQ(ReadObjectBytesSwapped(*copy, swapped), swapped.size());
    EXPECT_STREQ(copy->GetName(), "Oak");

    DeleteObjectAndFree(source);
    DeleteObjectAndFree(copy);
}
} // namespace

#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
void BuildTree(Object& object, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0, &object, object.GetTypeRecord()->size);
    BuildTypeTreeUnderRoot(object, transfer);
}

void SafeRead(Object& object, const TypeTree& tree, dynamic_array<std::uint8_t>& bytes)
{
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
        .InitRead(reader, 0, bytes.size());
    SafeReadUnderRoot(object, transfer);
    transfer.GetCachedReader().EndRead();
}

TEST_F(NamedObjectTest, TypeTreeHasTheNameUnderTheClassRoot)
{
    TestAsset* asset = MakeObject();
    TypeTree tree;
    BuildTree(*asset, tree);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "TestAsset");
    const TypeTreeIterator name = tree.Root().FindChildByPath("m_Name");
    ASSERT_FALSE(name.IsNull());
    EXPECT_STREQ(name.Type(), "string");
    EXPECT_TRUE(name.Node().AlignsAfter());
    DeleteObjectAndFree(asset);
}

TEST_F(NamedObjectTest, SafeReadFindsTheNameThroughTheStoredTree)
{
    TestAsset* source = MakeObject();
    source->SetName("Anvil");
    TypeTree tree;
    BuildTree(*source, tree);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);

    TestAsset* copy = MakeObject();
    SafeRead(*copy, tree, bytes);
    EXPECT_STREQ(copy->GetName(), "Anvil");
    DeleteObjectAndFree(source);
    DeleteObjectAndFree(copy);
}

TEST_F(NamedObjectTest, SafeReadWithoutAStoredNameKeepsTheCurrentOne)
{
    TestAsset* copy = MakeObject();
    copy->SetName("Kept");
    TypeTree tree;
    tree.SetName(tree.Root(), "Base");
    tree.SetType(tree.Root(), "TestAsset");
    dynamic_array<std::uint8_t> bytes(kMemTest);
    SafeRead(*copy, tree, bytes);
    EXPECT_STREQ(copy->GetName(), "Kept");
    DeleteObjectAndFree(copy);
}
} // namespace
