#include "TransformTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "tests/Runtime/Objects/Transform/TransformStoreChecks.h"

#include <cmath>

namespace
{
using TransformParentingTest = TransformTest;

std::vector<std::string> ChainNames(const TransformHierarchy& store)
{
    std::vector<std::string> names;
    for (std::int32_t node = 0; node >= 0; node = store.next[node])
        names.push_back(store.transforms[node]->GetName());
    return names;
}

TEST_F(TransformParentingTest, SameParentIsANoOp)
{
    Transform* parent = MakeNode("P", nullptr, true);
    Transform* child = MakeNode("C", parent, true);
    EXPECT_TRUE(child->SetParent(parent, Transform::kWorldPositionStays));
    EXPECT_TRUE(TransformEvents().empty());
}

TEST_F(TransformParentingTest, CycleIsRefusedSilently)
{
    Transform* parent = MakeNode("P");
    Transform* child = MakeNode("C", parent);
    ScopedLogCapture capture;
    EXPECT_FALSE(parent->SetParent(child, Transform::kWorldPositionStays));
    EXPECT_FALSE(parent->SetParent(parent, Transform::kWorldPositionStays));
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(parent->GetParent(), nullptr);
    ExpectConsistentStore(*parent);
}

TEST_F(TransformParentingTest, RootJoiningFullStoreResizesFirst)
{
    Transform* target = MakeNode("Target");
    Transform* t1 = MakeNode("T1", target);
    MakeNode("T2", t1);
    target->ResizeHierarchy(4);
    ASSERT_EQ(target->GetHierarchy()->subtreeSizes[0], 3u);

    Transform* moving = MakeNode("M");
    MakeNode("M1", moving);
    MakeNode("M2", moving);
    ASSERT_TRUE(moving->SetParent(t1, Transform::kLocalValuesStay));
    EXPECT_EQ(target->GetHierarchy()->capacity, 12u);
    EXPECT_EQ(ChainNames(*target->GetHierarchy()),
              (std::vector<std::string>{"Target", "T1", "T2", "M", "M1", "M2"}));
    ExpectConsistentStore(*target);
}

TEST_F(TransformParentingTest, MoveWithinStoreKeepsOtherIndices)
{
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    Transform* b = MakeNode("B", root);
    Transform* a1 = MakeNode("A1", a);
    Transform* b1 = MakeNode("B1", b);
    const std::int32_t before[] = {root->GetNodeIndex(), a->GetNodeIndex(), b->GetNodeIndex(),
                                   b1->GetNodeIndex(), a1->GetNodeIndex()};

    ASSERT_TRUE(a1->SetParent(b, Transform::kLocalValuesStay));
    const std::int32_t after[] = {root->GetNodeIndex(), a->GetNodeIndex(), b->GetNodeIndex(),
                                  b1->GetNodeIndex(), a1->GetNodeIndex()};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(ChainNames(*root->GetHierarchy()),
              (std::vector<std::string>{"R", "A", "B", "B1", "A1"}));
    ExpectConsistentStore(*root);
}

TEST_F(TransformParentingTest, DetachedSubtreeGetsExactStore)
{
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    MakeNode("B", root);
    ASSERT_TRUE(a->SetParent(nullptr, Transform::kLocalValuesStay));
    EXPECT_EQ(a->GetHierarchy()->capacity, 2u);
    EXPECT_EQ(a->GetNodeIndex(), 0);
    EXPECT_EQ(ChainNames(*a->GetHierarchy()), (std::vector<std::string>{"A", "A1"}));
    EXPECT_EQ(ChainNames(*root->GetHierarchy()), (std::vector<std::string>{"R", "B"}));
    ExpectConsistentStore(*a);
    ExpectConsistentStore(*root);
}

TEST_F(TransformParentingTest, MoveBetweenStoresFreesOldNodes)
{
    Transform* first = MakeNode("First");
    Transform* a = MakeNode("A", first);
    MakeNode("A1", a);
    Transform* second = MakeNode("Second");
    ASSERT_TRUE(a->SetParent(second, Transform::kLocalValuesStay));
    EXPECT_EQ(ChainNames(*first->GetHierarchy()), (std::vector<std::string>{"First"}));
    EXPECT_EQ(ChainNames(*second->GetHierarchy()), (std::vector<std::string>{"Second", "A", "A1"}));
    ExpectConsistentStore(*first);
    ExpectConsistentStore(*second);
    // The freed nodes are reused by the next move in.
    Transform* back = MakeNode("Back");
    ASSERT_TRUE(back->SetParent(first, Transform::kLocalValuesStay));
    EXPECT_EQ(first->GetHierarchy()->capacity, 4u);
    ExpectConsistentStore(*first);
}

TEST_F(TransformParentingTest, WorldPoseStaysInModeOneAndLocalInModeTwo)
{
    Transform* parent = MakeNode("P");
    parent->SetLocalPositionRotationScale(
        Vector3f(5, -1, 2), Normalize(Quaternionf(0.2f, 0.5f, 0.1f, 0.8f)), Vector3f(2, 2, 2));
    Transform* t = MakeNode("T");
    t->SetLocalPositionRotationScale(
        Vector3f(1, 2, 3), Normalize(Quaternionf(-0.3f, 0.1f, 0.4f, 0.7f)), Vector3f(3, 3, 3));
    const Vector3f position = t->WorldPosition();
    const Quaternionf rotation = t->WorldRotation();

    ASSERT_TRUE(t->SetParent(parent, Transform::kWorldPositionStays));
    ExpectNear(t->WorldPosition(), position, 1e-4f);
    ExpectNear(t->WorldRotation(), rotation, 1e-4f);
    ExpectNear(t->LossyWorldScale(), Vector3f(3, 3, 3), 1e-4f);

    const Vector3f local = t->LocalPosition();
    ASSERT_TRUE(t->SetParent(nullptr, Transform::kLocalValuesStay));
    EXPECT_EQ(t->LocalPosition(), local);
}

TEST_F(TransformParentingTest, MessagesOfAMove)
{
    Transform* oldParent = MakeNode("Old", nullptr, true);
    Transform* newParent = MakeNode("New", nullptr, true);
    Transform* t = MakeNode("T", oldParent, true);
    ASSERT_TRUE(t->SetParent(newParent, Transform::kLocalValuesStay));
    EXPECT_EQ(TransformEvents(),
              (std::vector<std::string>{"T:beforeParent", "T:changed:139", "T:parent",
                                        "Old:children", "New:children"}));
}

TEST_F(TransformParentingTest, ActivationInProgressRefusesWithError)
{
    Transform* parent = MakeNode("P", nullptr, true);
    Transform* t = MakeNode("T");
    bool moved = true;
    TransformProbe::s_OnDeactivate = [&]
    { moved = t->SetParent(parent, Transform::kLocalValuesStay); };
    ScopedLogCapture capture;
    parent->GetGameObject()->SetActive(false);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(capture.Contains(
        "Cannot change GameObject hierarchy while activating or deactivating the parent."));
    EXPECT_EQ(t->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 0u);
    TransformProbe::s_OnDeactivate = nullptr;
    EXPECT_TRUE(t->SetParent(parent, Transform::kLocalValuesStay));
}

TEST_F(TransformParentingTest, SiblingIndex)
{
    Transform* root = MakeNode("R", nullptr, true);
    Transform* a = MakeNode("A", root);
    Transform* b = MakeNode("B", root);
    Transform* c = MakeNode("C", root);
    MakeNode("C1", c);
    struct Case
    {
        Transform* moved;
        std::int32_t index;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {c, 0, {"R", "C", "C1", "A", "B"}},
        {c, -1, {"R", "A", "B", "C", "C1"}},
        {a, 100, {"R", "B", "C", "C1", "A"}},
        {a, 1, {"R", "B", "A", "C", "C1"}},
    };
    for (const Case& k : cases)
    {
        k.moved->SetSiblingIndex(k.index, false);
        EXPECT_EQ(ChainNames(*root->GetHierarchy()), k.chain) << k.index;
        ExpectConsistentStore(*root);
    }
    TransformEvents().clear();
    b->SetSiblingIndex(0, true);
    EXPECT_TRUE(TransformEvents().empty()) << "already first";
    a->SetSiblingIndex(0, true);
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"R:children"}));
}

TEST_F(TransformParentingTest, DetachForDestroyFreesTheRun)
{
    Transform* root = MakeNode("R", nullptr, true);
    Transform* a = MakeNode("A", root);
    MakeNode("A1", a);
    MakeNode("B", root);
    a->DetachForDestroy();
    EXPECT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(ChainNames(*root->GetHierarchy()), (std::vector<std::string>{"R", "B"}));
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"R:children"}));
    ExpectConsistentStore(*root);
}
} // namespace

namespace
{
std::vector<std::string> s_Moves;

void RecordMove(const TransformAccess* entries, int count)
{
    for (int i = 0; i < count; ++i)
        s_Moves.push_back(entries[i].hierarchy->transforms[entries[i].index]->GetName());
}

TEST_F(TransformParentingTest, HierarchySystemsHearMovesByKind)
{
    s_Moves.clear();
    TransformHierarchyChangeDispatch& dispatch = *GetTransformHierarchyChangeDispatch();
    const auto sameStore = static_cast<std::uint32_t>(
        dispatch.RegisterSystem(TransformHierarchyChangeDispatch::kReparented, &RecordMove));
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    Transform* b = MakeNode("B", root);
    Transform* other = MakeNode("Other");
    TransformHierarchy::SetInterestBit(*b->GetHierarchy(), b->GetNodeIndex(), sameStore, true);

    ASSERT_TRUE(b->SetParent(a, Transform::kLocalValuesStay));
    EXPECT_EQ(s_Moves, (std::vector<std::string>{"B"}));
    // The interest bit travels with the node into the other store.
    ASSERT_TRUE(b->SetParent(other, Transform::kLocalValuesStay));
    EXPECT_EQ(s_Moves, (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(b->GetHierarchy(), other->GetHierarchy());
}
} // namespace
