#include "TransformTestFixture.h"

#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
using TransformHierarchyTest = TransformTest;

std::vector<std::string> ChainNames(const TransformHierarchy& store)
{
    std::vector<std::string> names;
    for (std::int32_t node = 0; node >= 0; node = store.next[node])
        names.push_back(store.transforms[node]->GetName());
    return names;
}

TEST_F(TransformHierarchyTest, NewTransformGetsStoreOfOneNode)
{
    Transform* t = MakeNode("Solo");
    const TransformHierarchy& store = *t->GetHierarchy();
    EXPECT_EQ(store.capacity, 1u);
    EXPECT_EQ(t->GetNodeIndex(), 0);
    EXPECT_EQ(store.parentIndices[0], -1);
    EXPECT_EQ(store.subtreeSizes[0], 1u);
    EXPECT_EQ(store.firstFree, TransformHierarchy::kNoFreeNode);
}

TEST_F(TransformHierarchyTest, RebuildNumbersNodesDepthFirstInChildOrder)
{
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    Transform* b = MakeNode("B", root);
    MakeNode("A2", a);
    b->SetLocalPosition(Vector3f(1, 2, 3));

    root->ReleaseHierarchy();
    EXPECT_EQ(b->GetHierarchy(), nullptr);
    EXPECT_EQ(b->m_LocalPosition, Vector3f(1, 2, 3));
    b->EnsureHierarchy();

    const TransformHierarchy& store = *root->GetHierarchy();
    EXPECT_EQ(store.capacity, 5u);
    EXPECT_EQ(ChainNames(store), (std::vector<std::string>{"R", "A", "A1", "A2", "B"}));
    for (std::int32_t node = 0; node < 5; ++node)
        EXPECT_EQ(store.transforms[node]->GetNodeIndex(), node);
    EXPECT_EQ(store.subtreeSizes[0], 5u);
    EXPECT_EQ(store.subtreeSizes[1], 3u);
    EXPECT_EQ(store.parentIndices[3], 1);
    EXPECT_EQ(store.parentIndices[4], 0);
    EXPECT_EQ(b->LocalPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(b->GetHasChanged());
}

TEST_F(TransformHierarchyTest, ReserveResizesToTwiceTheNeed)
{
    Transform* root = MakeNode("R");
    MakeNode("C", root);
    ASSERT_EQ(root->GetHierarchy()->capacity, 4u);
    root->ReserveHierarchyCapacity(3);
    EXPECT_EQ(root->GetHierarchy()->capacity, 10u);
    EXPECT_EQ(ChainNames(*root->GetHierarchy()), (std::vector<std::string>{"R", "C"}));
}

TEST_F(TransformHierarchyTest, TreeQueries)
{
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    Transform* leaf = MakeNode("Leaf", a);
    Transform* other = MakeNode("Other");

    EXPECT_EQ(leaf->Depth(), 2u);
    EXPECT_EQ(&leaf->Root(), root);
    EXPECT_EQ(root->CountSubtree(), 3u);
    EXPECT_TRUE(leaf->IsChildOf(*leaf));
    EXPECT_TRUE(leaf->IsChildOf(*root));
    EXPECT_FALSE(root->IsChildOf(*leaf));
    EXPECT_EQ(leaf->PathFrom(root), "A/Leaf");
    EXPECT_EQ(leaf->PathFrom(leaf), "");
    EXPECT_EQ(leaf->PathFrom(other), "R/A/Leaf");
    EXPECT_EQ(root->LastDescendantIndex(), leaf->GetNodeIndex());
    EXPECT_EQ(root->FindChildSlot(leaf), root->GetChildCount());
}

TEST_F(TransformHierarchyTest, FindChildByPath)
{
    Transform* root = MakeNode("R");
    Transform* firstA = MakeNode("a", root);
    Transform* secondA = MakeNode("a", root);
    Transform* b = MakeNode("b", secondA);
    Transform* ab = MakeNode("ab", root);

    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {
        {root, "", root},       {root, "a/b", b},        {root, "a", firstA},
        {root, "a/c", nullptr}, {root, "../x", nullptr}, {b, "..", secondA},
        {b, "../../a/b", b},    {root, "ab/", ab},       {root, "A", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->FindChildByPath(c.path, false), c.expected) << c.path;
}

TEST_F(TransformHierarchyTest, FindGameObjectByPathAnchoredNeedsARoot)
{
    Transform* holder = MakeNode("Holder");
    MakeNode("Root", holder);
    Transform* realRoot = MakeNode("Root");
    Transform* child = MakeNode("Child", realRoot);
    MakeNode("RootX");

    EXPECT_EQ(FindGameObjectByPath("/Root/Child"), child);
    EXPECT_EQ(FindGameObjectByPath("/Root"), realRoot);
    EXPECT_EQ(FindGameObjectByPath("/"), nullptr);
    EXPECT_EQ(FindGameObjectByPath("Missing"), nullptr);
    EXPECT_EQ(FindGameObjectByPath("RootX/Child"), nullptr);
    EXPECT_EQ(realRoot->FindChildByPath("/Root/Child", false), child);
}

TEST_F(TransformHierarchyTest, DeepPathStopsAtNestingLimit)
{
    Transform* root = MakeNode("R");
    Transform* c = MakeNode("c", root);
    // Each "../c" costs two nesting levels.
    auto bounce = [](int times)
    {
        std::string path = "c";
        for (int i = 0; i < times; ++i)
            path += "/../c";
        return path;
    };
    EXPECT_EQ(root->FindChildByPath(bounce(900).c_str(), false), c);
    EXPECT_EQ(root->FindChildByPath(bounce(1100).c_str(), false), nullptr);
    // The counter unwinds: lookups work again afterwards.
    EXPECT_EQ(root->FindChildByPath(bounce(900).c_str(), false), c);
}
} // namespace

namespace
{
TEST_F(TransformHierarchyTest, PlainActivationCopiesSerializedValuesAndNotifies)
{
    Transform* parent = MakeNode("P", nullptr, true);
    Transform* child = MakeNode("C", parent, true);
    parent->m_LocalPosition = Vector3f(4, 5, 6);
    parent->m_LocalScale = Vector3f(2, 2, 2);
    parent->ActivateAfterLoad(kAwakeCreatedOrReset);
    EXPECT_EQ(parent->LocalPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(parent->GetHierarchy()->transformTypes[0], 1u);
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"P:changed:267", "C:changed:283"}));

    // Other modes leave the node alone.
    TransformEvents().clear();
    parent->m_LocalPosition = Vector3f(7, 7, 7);
    parent->ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(parent->LocalPosition(), Vector3f(4, 5, 6));
    EXPECT_TRUE(TransformEvents().empty());
    (void)child;
}

TEST_F(TransformHierarchyTest, DestroyingTheTreeFreesItsStore)
{
    Transform* root = MakeNode("R");
    Transform* child = MakeNode("C", root);
    child->DetachForDestroy();
    DeleteObjectAndFree(child->GetGameObject());
    DeleteObjectAndFree(child);
    // Freeing the root's store twice or not at all shows up under the address sanitizer.
    DeleteObjectAndFree(root->GetGameObject());
    DeleteObjectAndFree(root);
}
} // namespace

namespace
{
TEST_F(TransformHierarchyTest, RebindTransformsWiresACopiedStore)
{
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    MakeNode("B", root);
    root->ResizeHierarchy(4);
    const TransformHierarchy& source = *root->GetHierarchy();

    TransformHierarchy* copy = TransformHierarchy::Create(4);
    TransformHierarchy::CopySubtree(source, 0, *copy, 0, false);
    std::vector<Transform*> sources(4);
    std::vector<std::int32_t> map(4);
    for (std::int32_t node = 0; node < 4; ++node)
    {
        copy->parentIndices[node] = source.parentIndices[node];
        sources[node] = source.transforms[node];
        map[node] = node;
        copy->transforms[node] = MakeNode("Copy");
        TransformHierarchy::Destroy(copy->transforms[node]->GetHierarchy());
    }
    TransformHierarchy::RebindTransforms(*copy, sources.data(), map.data(), 0);

    Transform* copiedRoot = copy->transforms[0];
    EXPECT_EQ(copiedRoot->GetParent(), nullptr);
    ASSERT_EQ(copiedRoot->GetChildCount(), 2u);
    EXPECT_EQ(copiedRoot->GetChild(0), copy->transforms[1]);
    EXPECT_EQ(copiedRoot->GetChild(1), copy->transforms[3]);
    EXPECT_EQ(copy->transforms[2]->GetParent(), copy->transforms[1]);
    for (std::int32_t node = 0; node < 4; ++node)
        EXPECT_EQ(copy->transforms[node]->GetNodeIndex(), node);
    EXPECT_EQ(copiedRoot->CountSubtree(), 4u);
}
} // namespace
