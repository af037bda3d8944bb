#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "TransformTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using TransformTransferTest = TransformTest;

Transform* MakeLoose()
{
    auto* t = static_cast<Transform*>(
        ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    t->ResetToDefaults();
    return t;
}

TEST_F(TransformTransferTest, BinaryRoundTripKeepsValuesChildAndFather)
{
    Transform* father = MakeNode("Father");
    Transform* t = MakeNode("T", father);
    Transform* child = MakeNode("Child", t);
    t->SetLocalPositionRotationScale(
        Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(4, 5, 6));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*t);
    // Component reference (int32 + int64), ten floats, count, one reference, father.
    EXPECT_EQ(bytes.size(), 12u + 40u + 4u + 12u + 12u);

    Transform* loaded = MakeLoose();
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
    EXPECT_EQ(loaded->m_LocalPosition, Vector3f(1, 2, 3));
    EXPECT_EQ(loaded->m_LocalScale, Vector3f(4, 5, 6));
    EXPECT_EQ(loaded->m_LocalRotation, t->LocalRotation());
    ASSERT_EQ(loaded->GetChildCount(), 1u);
    EXPECT_EQ(loaded->GetChild(0), child);
    EXPECT_EQ(loaded->GetParent(), father);
}

TEST_F(TransformTransferTest, SkippingReferencesLeavesTreeAlone)
{
    Transform* father = MakeNode("Father");
    Transform* t = MakeNode("T", father);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*t, kTransferSkipObjectReferences);
    EXPECT_EQ(bytes.size(), 40u);
    Transform* loaded = MakeLoose();
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded->GetParent(), nullptr);
    EXPECT_EQ(loaded->GetChildCount(), 0u);
}

TEST_F(TransformTransferTest, ConsistencyRepairsValues)
{
    Transform* t = MakeLoose();
    t->m_LocalRotation = Quaternionf(0, 0, 0, 0);
    t->m_LocalPosition = Vector3f(1, std::numeric_limits<float>::quiet_NaN(), 3);
    t->m_LocalScale = Vector3f(std::numeric_limits<float>::infinity(), 2, 2);
    t->CheckConsistency();
    EXPECT_EQ(t->m_LocalRotation, Quaternionf::identity);
    EXPECT_EQ(t->m_LocalPosition, Vector3f(1, 0, 3));
    EXPECT_EQ(t->m_LocalScale, Vector3f(0, 2, 2));

    t->m_LocalRotation = Quaternionf(0, 0, 3, 4);
    t->CheckConsistency();
    EXPECT_EQ(t->m_LocalRotation, Quaternionf(0, 0, 0.6f, 0.8f));
}

TEST_F(TransformTransferTest, ConsistencyRepairsChildList)
{
    // Build the damaged lists through a read, as a load would leave them.
    Transform* a = MakeLoose();
    Transform* b = MakeLoose();
    Transform* otherFather = MakeLoose();
    Transform* t = MakeLoose();
    Transform* source = MakeNode("Source");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    // Rewrite the child list: count 4, then [A, null, A, B].
    dynamic_array<std::uint8_t> damaged(kMemDefault);
    damaged.Resize(52 + 4 + 4 * 12 + 12);
    std::memcpy(damaged.data(), bytes.data(), 52);
    const std::int32_t count = 4;
    std::memcpy(damaged.data() + 52, &count, 4);
    const std::int32_t ids[] = {a->GetInstanceID(), 0, a->GetInstanceID(), b->GetInstanceID()};
    for (int i = 0; i < 4; ++i)
    {
        std::memset(damaged.data() + 56 + 12 * i, 0, 12);
        std::memcpy(damaged.data() + 56 + 12 * i, &ids[i], 4);
    }
    std::memset(damaged.data() + 56 + 48, 0, 12);
    EXPECT_EQ(ReadObjectBytes(*t, damaged), damaged.size());
    ASSERT_EQ(t->GetChildCount(), 4u);

    // A names t as its father; B names another one.
    dynamic_array<std::uint8_t> childBytes = WriteObjectBytes(*a);
    const std::int32_t tId = t->GetInstanceID();
    std::memcpy(childBytes.data() + childBytes.size() - 12, &tId, 4);
    EXPECT_EQ(ReadObjectBytes(*a, childBytes), childBytes.size());
    const std::int32_t otherId = otherFather->GetInstanceID();
    std::memcpy(childBytes.data() + childBytes.size() - 12, &otherId, 4);
    EXPECT_EQ(ReadObjectBytes(*b, childBytes), childBytes.size());
    ASSERT_EQ(a->GetParent(), t);
    ASSERT_EQ(b->GetParent(), otherFather);

    ScopedLogCapture capture;
    t->CheckConsistency();
    ASSERT_EQ(t->GetChildCount(), 1u);
    EXPECT_EQ(t->GetChild(0), a);
    EXPECT_TRUE(capture.Contains("CheckConsistency: Transform child can't be loaded"));
    EXPECT_TRUE(capture.Contains("CheckConsistency: Transform child has another parent"));
    EXPECT_TRUE(capture.Contains("CheckConsistency: Transform child is linked multiple times to "
                                 "parent; removed extraneous links from parent"));

    // A father that does not list its child gets it appended.
    b->CheckConsistency();
    ASSERT_EQ(otherFather->GetChildCount(), 1u);
    EXPECT_EQ(otherFather->GetChild(0), b);
}
} // namespace

namespace
{
TEST_F(TransformTransferTest, TypeTreeDescribesFieldsInOrder)
{
    Transform* t = MakeNode("T");
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, t, t->GetTypeRecord()->size);
    transfer.BeginNode("Base", t->GetClassName(), t, 0);
    t->TransferBuildTypeTree(transfer);
    transfer.EndNode();

    std::vector<std::string> fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
        fields.push_back(std::string(field.Name()) + ":" + field.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_GameObject:PPtr<GameObject>",
                                                "m_LocalRotation:Quaternionf",
                                                "m_LocalPosition:Vector3f", "m_LocalScale:Vector3f",
                                                "m_Children:vector", "m_Father:PPtr<Transform>"}));
    const TypeTreeIterator children = tree.Root().FirstChild().Next().Next().Next().Next();
    EXPECT_EQ(children.Node().m_MetaFlag & 0xFFu, 65u);
    const TypeTreeIterator element = children.FindChildByPath("Array.data");
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ(element.Type(), "PPtr<Transform>");
    EXPECT_EQ(children.Next().Node().m_MetaFlag & 0xFFu, 1u);
    EXPECT_NE(tree.Root().FirstChild().Next().Node().m_MetaFlag & 0x200000u, 0u);
}

TEST_F(TransformTransferTest, ReplacedTransformHandsOverItsPlace)
{
    Transform* parent = MakeNode("P");
    Transform* t = MakeNode("T", parent);
    Transform* child = MakeNode("C", t);
    t->SetLocalPosition(Vector3f(1, 2, 3));
    const std::int32_t node = t->GetNodeIndex();
    TransformHierarchy* store = t->GetHierarchy();

    Transform* replacement = MakeLoose();
    GameObject* gameObject = t->GetGameObject();
    gameObject->ReplaceTransformComponent(*replacement);
    EXPECT_EQ(gameObject->QueryTransform(), replacement);
    EXPECT_EQ(replacement->GetParent(), parent);
    EXPECT_EQ(parent->GetChild(0), replacement);
    EXPECT_EQ(child->GetParent(), replacement);
    EXPECT_EQ(replacement->GetHierarchy(), store);
    EXPECT_EQ(replacement->GetNodeIndex(), node);
    EXPECT_EQ(replacement->LocalPosition(), Vector3f(1, 2, 3));
    ExpectNear(child->WorldPosition(), Vector3f(1, 2, 3));
}
} // namespace

namespace
{
TEST_F(TransformTransferTest, RebuildAdoptsAndFreesStoresOfLinkedSubtrees)
{
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A");
    Transform* a1 = MakeNode("A1", a);
    a->SetLocalPosition(Vector3f(1, 0, 0));
    // A load links A under R without moving its nodes: A still roots a store of its own.
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*a);
    const std::int32_t rootId = root->GetInstanceID();
    std::memcpy(bytes.data() + bytes.size() - 12, &rootId, 4);
    EXPECT_EQ(ReadObjectBytes(*a, bytes), bytes.size());
    a->CheckConsistency();
    ASSERT_EQ(root->GetChildCount(), 1u);
    ASSERT_NE(a->GetHierarchy(), root->GetHierarchy());

    root->RebuildHierarchy();
    // The leak checker reports A's former store if it is not freed.
    EXPECT_EQ(a->GetHierarchy(), root->GetHierarchy());
    EXPECT_EQ(a1->GetHierarchy(), root->GetHierarchy());
    EXPECT_EQ(root->GetHierarchy()->capacity, 3u);
    EXPECT_EQ(a->LocalPosition(), Vector3f(1, 0, 0));
    ExpectNear(a1->WorldPosition(), Vector3f(1, 0, 0));
}
} // namespace
