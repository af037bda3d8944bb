#include "../Scenes/SceneTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Objects/Behaviours/BlockMemoryCacheWriter.h"
#include "Runtime/Objects/Behaviours/CloneObject.h"
#include "Runtime/Objects/Behaviours/CloneRemapTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "tests/Runtime/Objects/Transform/TransformStoreChecks.h"

#include <cmath>
#include <string>

namespace
{
using CloneObjectTest = SceneTest;

Transform* TransformOf(Object* object)
{
    if (object->Is<GameObject>())
        return static_cast<GameObject*>(object)->QueryComponent<Transform>();
    return static_cast<Velta::Component*>(object)->GetGameObject()->QueryComponent<Transform>();
}

TEST(CloneRemapTableTest, SortedLookupAndRemapFunctor)
{
    CloneRemapTable table(kMemTempAlloc);
    table.Append(-20, -40);
    table.Append(7, -42);
    table.Append(-6, -44);
    table.Sort();
    EXPECT_EQ(table.begin()->source, -20);
    EXPECT_EQ(table.FindCopy(7), -42);
    EXPECT_EQ(table.FindCopy(-6), -44);
    EXPECT_EQ(table.FindCopy(8), 0);

    RemapFunctorTempRemapTable remapper(table);
    EXPECT_EQ(remapper.GenerateInstanceID(-20, 0), -40);
    EXPECT_EQ(remapper.GenerateInstanceID(99, 0), 99);
    EXPECT_EQ(remapper.GenerateInstanceID(0, 0), 0);
}

TEST(BlockMemoryCacheWriterTest, KeepsExactlyTheBlocksTheSizeNeeds)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    writer.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(writer.BlockCount(), 4u);
    EXPECT_EQ(writer.GetLockCount(), 1);
    writer.UnlockCacheBlock(3);
    EXPECT_EQ(writer.GetLockCount(), 0);

    const struct
    {
        std::uint64_t size;
        std::size_t blocks;
    } cases[] = {{0, 1}, {255, 1}, {256, 2}, {700, 3}, {1024, 5}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(writer.CompleteWriting(c.size));
        EXPECT_EQ(writer.BlockCount(), c.blocks) << c.size;
        EXPECT_EQ(writer.FileLength(), c.size);
    }
    EXPECT_STREQ(writer.PathName().c_str(), "MemoryStream");
    EXPECT_EQ(writer.BlockSize(), 256u);
}

TEST_F(CloneObjectTest, CloningAComponentCopiesTheWholeHierarchy)
{
    Transform* root = MakeNode("Root");
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    MakeNode("B", root);
    LinkComponent* link = AddComponent<LinkComponent>(*a);
    link->m_Value = 2.5f;
    a->SetLocalPosition(Vector3f(1, 2, 3));

    Object* copy = CloneObject(*link);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->Is<LinkComponent>());
    auto* copiedLink = static_cast<LinkComponent*>(copy);
    EXPECT_NE(copiedLink, link);
    EXPECT_FLOAT_EQ(copiedLink->m_Value, 2.5f);
    EXPECT_STREQ(copiedLink->GetGameObject()->GetName(), "A(Clone)");

    // The copy's root is the copy of the source's game object's transform.
    Transform* copiedA = TransformOf(copy);
    EXPECT_EQ(copiedA->GetParent(), nullptr);
    EXPECT_EQ(TreeNames(*copiedA), (std::vector<std::string>{"A(Clone)", "A1"}));
    EXPECT_NE(copiedA->GetChild(0), a->GetChild(0));
    EXPECT_EQ(copiedA->GetChild(0)->GetGameObject()->GetComponentCount(), 1u);
    ExpectNearPosition(copiedA->LocalPosition(), Vector3f(1, 2, 3));
    ExpectConsistentStore(*copiedA);
    ExpectConsistentStore(*root);
    EXPECT_EQ(copiedA->GetGameObject()->GetComponentCount(), 2u);
    EXPECT_TRUE(copiedA->GetGameObject()->IsActiveInHierarchy());
}

TEST_F(CloneObjectTest, ReferencesIntoTheCopyAreRemappedOthersKept)
{
    Transform* root = MakeNode("Root");
    Transform* child = MakeNode("Child", root);
    Transform* outside = MakeNode("Outside");
    LinkComponent* toChild = AddComponent<LinkComponent>(*root);
    toChild->m_Target = PPtr<Object>(child->GetGameObject());
    LinkComponent* toOutside = AddComponent<LinkComponent>(*child);
    toOutside->m_Target = PPtr<Object>(outside->GetGameObject());

    Object* copy = CloneObject(*root->GetGameObject());
    auto* copiedRoot = static_cast<GameObject*>(copy);
    GameObject* copiedChild = TransformOf(copy)->GetChild(0)->GetGameObject();
    auto* copiedToChild = copiedRoot->QueryComponent<LinkComponent>();
    auto* copiedToOutside = copiedChild->QueryComponent<LinkComponent>();
    EXPECT_EQ(copiedToChild->m_Target.GetInstanceID(), copiedChild->GetInstanceID());
    EXPECT_EQ(copiedToOutside->m_Target.GetInstanceID(), outside->GetGameObject()->GetInstanceID());
    // The components belong to the copies, not to the sources.
    EXPECT_EQ(copiedToChild->GetGameObject(), copiedRoot);
    EXPECT_EQ(copiedToOutside->GetGameObject(), copiedChild);
}

TEST_F(CloneObjectTest, DataLongerThanABlockSurvivesTheCopy)
{
    Transform* root = MakeNode("Root");
    LinkComponent* link = AddComponent<LinkComponent>(*root);
    std::string text(1000, 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    link->m_Text = text.c_str();
    auto* copy = static_cast<LinkComponent*>(CloneObject(*link));
    EXPECT_STREQ(copy->m_Text.c_str(), text.c_str());
}

TEST_F(CloneObjectTest, AnAssetIsCopiedAloneAndClonesOfClonesGetASecondSuffix)
{
    auto* asset = static_cast<LinkComponent*>(
        ProduceObject(LinkComponent::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    // A component without a game object counts as a plain object: only it is copied.
    Object* copy = CloneObject(*asset);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, asset);
    EXPECT_EQ(static_cast<LinkComponent*>(copy)->GetGameObject(), nullptr);

    Transform* node = MakeNode("A");
    Object* first = CloneObject(*node->GetGameObject());
    Object* second = CloneObject(*first);
    EXPECT_STREQ(first->GetName(), "A(Clone)");
    EXPECT_STREQ(second->GetName(), "A(Clone)(Clone)");
}

TEST_F(CloneObjectTest, GameObjectWithoutTransformIsCopiedWithItsComponents)
{
    auto* gameObject = static_cast<GameObject*>(
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetToDefaults();
    gameObject->SetName("Loose");
    auto* link = static_cast<LinkComponent*>(
        ProduceObject(LinkComponent::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentPair(*link);
    link->m_Value = 4.0f;

    auto* copy = static_cast<GameObject*>(CloneObject(*gameObject));
    EXPECT_STREQ(copy->GetName(), "Loose(Clone)");
    ASSERT_EQ(copy->GetComponentCount(), 1u);
    auto* copiedLink = static_cast<LinkComponent*>(&copy->GetComponentAt(0));
    EXPECT_NE(copiedLink, link);
    EXPECT_FLOAT_EQ(copiedLink->m_Value, 4.0f);
}

TEST_F(CloneObjectTest, ParentedCopyIsTheLastChildWithWorldOrLocalPose)
{
    Transform* source = MakeNode("Source");
    source->SetLocalPosition(Vector3f(1, 0, 0));
    source->SetLocalScale(Vector3f(2, 2, 2));
    MakeNode("Inner", source);
    Transform* parent = MakeNode("Parent");
    MakeNode("First", parent);
    parent->SetLocalPosition(Vector3f(10, 0, 0));

    const struct
    {
        bool worldPositionStays;
        Vector3f worldPosition;
        Vector3f lossyScale;
    } cases[] = {{true, Vector3f(1, 0, 0), Vector3f(2, 2, 2)},
                 {false, Vector3f(11, 0, 0), Vector3f(2, 2, 2)}};
    for (const auto& c : cases)
    {
        Object* copy = CloneObject(*source->GetGameObject(), *parent, c.worldPositionStays);
        Transform* copied = TransformOf(copy);
        ASSERT_EQ(copied->GetParent(), parent);
        EXPECT_EQ(parent->GetChild(parent->GetChildCount() - 1), copied);
        ExpectNearPosition(copied->WorldPosition(), c.worldPosition);
        ExpectNearPosition(copied->LossyWorldScale(), c.lossyScale);
        EXPECT_EQ(copied->GetChildCount(), 1u);
        ExpectConsistentStore(*parent);
    }
    EXPECT_EQ(parent->GetChildCount(), 3u);
    EXPECT_EQ(TreeNames(*parent), (std::vector<std::string>{"Parent", "First", "Source(Clone)",
                                                            "Inner", "Source(Clone)", "Inner"}));
}

TEST_F(CloneObjectTest, ParentedRectCopyKeepsItsWorldRect)
{
    const TypeRecord& rectClass = UI::RectTransform::s_TypeRecord;
    auto* from = static_cast<UI::RectTransform*>(MakeNode("From", nullptr, true, rectClass));
    from->SetSizeDelta(Vector2f(300, 300));
    from->SetLocalScale(Vector3f(2, 2, 1));
    auto* to = static_cast<UI::RectTransform*>(MakeNode("To", nullptr, true, rectClass));
    to->SetSizeDelta(Vector2f(40, 80));
    to->SetLocalPosition(Vector3f(30, -20, 0));
    auto* rect = static_cast<UI::RectTransform*>(MakeNode("Rect", from, true, rectClass));
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0.5f, 1));
    rect->SetAnchoredPosition(Vector2f(7, 9));
    const Vector3f world = rect->WorldPosition();
    const UI::Rectf before = rect->GetRect();

    auto* copy = static_cast<UI::RectTransform*>(CloneObject(*rect, *to, true));
    ASSERT_TRUE(copy->Is<UI::RectTransform>());
    EXPECT_EQ(copy->GetParent(), to);
    ExpectNearPosition(copy->WorldPosition(), world);
    EXPECT_NEAR(copy->GetRect().width, before.width, 1e-3f);
    EXPECT_NEAR(copy->GetRect().height, before.height, 1e-3f);
    // The layout values were copied through serialization.
    EXPECT_EQ(copy->GetAnchorMax(), Vector2f(0.5f, 1));
}

TEST_F(CloneObjectTest, CloningUnderANodeOfTheSourcesOwnTree)
{
    Transform* root = MakeNode("Root");
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    // Enough copies to make the store grow while the source lives in it.
    for (int i = 0; i < 4; ++i)
        CloneObject(*a->GetGameObject(), *a, false);
    ExpectConsistentStore(*root);
    // Every copy doubles A's subtree (A and A1 at first).
    EXPECT_EQ(root->CountSubtree(), 1u + (2u << 4));
}

TEST_F(CloneObjectTest, LargeHierarchyUsesHeapScratchSpace)
{
    Transform* root = MakeNode("Root");
    Transform* parent = root;
    for (int i = 0; i < 600; ++i)
        parent = MakeNode("N", i % 3 == 0 ? root : parent);
    Object* copy = CloneObject(*root->GetGameObject());
    Transform* copied = TransformOf(copy);
    EXPECT_EQ(copied->CountSubtree(), 601u);
    ExpectConsistentStore(*copied);
    Transform* target = MakeNode("Target");
    CloneObject(*root->GetGameObject(), *target, true);
    EXPECT_EQ(target->CountSubtree(), 602u);
    ExpectConsistentStore(*target);
}

TEST_F(CloneObjectTest, DestroyingCopiesLeavesTheSourceWhole)
{
    Transform* root = MakeNode("Root");
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    Transform* holder = MakeNode("Holder");
    Object* loose = CloneObject(*root->GetGameObject());
    Object* parented = CloneObject(*a->GetGameObject(), *holder, true);
    Object* inside = CloneObject(*a->GetGameObject(), *root, false);
    DestroyObjectChecked(loose, false);
    DestroyObjectChecked(parented, false);
    DestroyObjectChecked(inside, false);
    EXPECT_EQ(TreeNames(*root), (std::vector<std::string>{"Root", "A", "A1"}));
    EXPECT_EQ(holder->GetChildCount(), 0u);
    ExpectConsistentStore(*root);
    ExpectConsistentStore(*holder);
}

TEST_F(CloneObjectTest, BehavioursKeepTheirStateAndInactiveOnesStayOutOfManagers)
{
    Transform* active = MakeNode("Active");
    auto* enabled = AddComponent<CountingBehaviour>(*active);
    auto* disabled = AddComponent<CountingBehaviour>(*active);
    disabled->SetEnabled(false);
    Transform* inactive = MakeNode("Inactive", nullptr, false);
    AddComponent<CountingBehaviour>(*inactive);
    ASSERT_EQ(enabled->m_AddCount, 1);

    auto* copy = static_cast<GameObject*>(CloneObject(*active->GetGameObject()));
    auto* copiedEnabled = static_cast<CountingBehaviour*>(&copy->GetComponentAt(1));
    auto* copiedDisabled = static_cast<CountingBehaviour*>(&copy->GetComponentAt(2));
    EXPECT_TRUE(copiedEnabled->GetEnabled());
    EXPECT_EQ(copiedEnabled->m_AddCount, 1);
    EXPECT_FALSE(copiedDisabled->GetEnabled());
    EXPECT_EQ(copiedDisabled->m_AddCount, 0);

    auto* inactiveCopy = static_cast<GameObject*>(CloneObject(*inactive->GetGameObject()));
    EXPECT_FALSE(inactiveCopy->IsActive());
    EXPECT_EQ(static_cast<CountingBehaviour*>(&inactiveCopy->GetComponentAt(1))->m_AddCount, 0);
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCopyAtTheWorldPose)
{
    Transform* source = MakeNode("Source");
    MakeNode("Child", source)->SetLocalPosition(Vector3f(0, 1, 0));
    Transform* parent = MakeNode("Parent");
    parent->SetLocalPosition(Vector3f(0, 0, 5));
    const Quaternionf quarterTurn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));

    Object* loose = InstantiateObjectAt(*source->GetGameObject(), Vector3f(3, 0, 0), quarterTurn);
    Object* parented =
        InstantiateObjectAt(*source, *parent, Vector3f(3, 0, 0), Quaternionf::identity);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(parented, nullptr);
    EXPECT_STREQ(loose->GetName(), "Source(Clone)");
    ExpectNearPosition(TransformOf(loose)->WorldPosition(), Vector3f(3, 0, 0));
    ExpectNearPosition(TransformOf(parented)->WorldPosition(), Vector3f(3, 0, 0));
    ExpectNearPosition(TransformOf(parented)->LocalPosition(), Vector3f(3, 0, -5));
    EXPECT_TRUE(parented->Is<Transform>());
    EXPECT_EQ(TransformOf(parented)->GetParent(), parent);
}

TEST_F(CloneObjectTest, CopiedRootJoinsTheActiveScene)
{
    VeltaScene* scene = GetRuntimeSceneManager()->CreateEmptyActiveScene();
    Transform* source = MakeNode("Source");
    Transform* parent = MakeNode("Parent");
    CloneObject(*source->GetGameObject());
    CloneObject(*source->GetGameObject(), *parent, true);
    EXPECT_EQ(RootNames(*scene), (std::vector<std::string>{"Source(Clone)", "Parent", "Source"}));
}
} // namespace
