#include "TransformTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <atomic>

namespace
{
// Collects what one pass of a system handed out.
struct Collected
{
    std::vector<int> batchSizes;
    std::vector<TransformAccess> entries;
    int completions = 0;

    static void Batch(void* self, int, const TransformAccess* entries, int count)
    {
        auto& collected = *static_cast<Collected*>(self);
        collected.batchSizes.push_back(count);
        collected.entries.insert(collected.entries.end(), entries, entries + count);
    }
    static void Complete(void* self) { ++static_cast<Collected*>(self)->completions; }
};

class TransformChangeDispatchTest : public TransformTest
{
protected:
    TransformChangeDispatch& Dispatch() { return *GetTransformChangeDispatch(); }

    std::int32_t Register(std::uint32_t kinds, Transform& interested)
    {
        const std::int32_t system = Dispatch().RegisterSystem(kinds);
        Dispatch().SetSystemInterest(*interested.GetHierarchy(), interested.GetNodeIndex(),
                                     static_cast<std::uint32_t>(system), true);
        return system;
    }

    Collected Collect(std::int32_t system)
    {
        Collected collected;
        Dispatch().GetAndClearChangedAsBatchedJobs(static_cast<std::uint32_t>(system),
                                                   &Collected::Batch, &collected,
                                                   &Collected::Complete);
        return collected;
    }

    bool Changed(const Transform& t, std::int32_t system)
    {
        return (t.GetHierarchy()->changedSystems[t.GetNodeIndex()] & (1u << system)) != 0;
    }
};

constexpr std::uint32_t kPositionKind = 1u << TransformChangeDispatch::kKindPosition;
constexpr std::uint32_t kRotationKind = 1u << TransformChangeDispatch::kKindRotation;

TEST_F(TransformChangeDispatchTest, SystemsHearOnlyTheirKinds)
{
    Transform* t = MakeNode("T");
    const std::int32_t position = Register(kPositionKind, *t);
    const std::int32_t rotation = Register(kRotationKind, *t);

    t->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(Changed(*t, position));
    EXPECT_FALSE(Changed(*t, rotation));
    t->SetLocalRotation(Quaternionf(0, 1, 0, 0));
    EXPECT_TRUE(Changed(*t, rotation));
}

TEST_F(TransformChangeDispatchTest, HasChangedAloneDoesNotQueue)
{
    Transform* t = MakeNode("T");
    Collect(0); // drains what creation queued
    t->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(t->GetHasChanged());
    EXPECT_EQ(Dispatch().QueuedCount(), 0u);
    const Collected collected = Collect(0);
    EXPECT_EQ(collected.completions, 1);
    EXPECT_TRUE(collected.entries.empty());
}

TEST_F(TransformChangeDispatchTest, SeventyChangedNodesComeInBatchesOfThirtyTwo)
{
    Transform* root = MakeNode("Root");
    std::vector<Transform*> children;
    for (int i = 0; i < 69; ++i)
        children.push_back(MakeNode("C", root));
    const std::int32_t system = Dispatch().RegisterSystem(kPositionKind);
    TransformHierarchy& store = *root->GetHierarchy();
    for (std::int32_t node = 0; node >= 0; node = store.next[node])
        Dispatch().SetSystemInterest(store, node, static_cast<std::uint32_t>(system), true);

    root->SetLocalPosition(Vector3f(0, 1, 0));
    const Collected collected = Collect(system);
    EXPECT_EQ(collected.batchSizes, (std::vector<int>{32, 32, 6}));
    EXPECT_EQ(collected.completions, 1);
    EXPECT_EQ(Dispatch().QueuedCount(), 0u);
    EXPECT_EQ(store.dispatchIndex, -1);
    EXPECT_TRUE(Collect(system).entries.empty());
}

TEST_F(TransformChangeDispatchTest, StoreLeavesQueueAfterLastSystemConsumed)
{
    Transform* t = MakeNode("T");
    const std::int32_t first = Register(kPositionKind, *t);
    const std::int32_t second = Register(kPositionKind, *t);
    t->SetLocalPosition(Vector3f(2, 0, 0));
    ASSERT_EQ(Dispatch().QueuedCount(), 1u);

    EXPECT_EQ(Collect(first).entries.size(), 1u);
    EXPECT_EQ(Dispatch().QueuedCount(), 1u);
    EXPECT_EQ(t->GetHierarchy()->dispatchIndex, 0);
    EXPECT_EQ(Collect(second).entries.size(), 1u);
    EXPECT_EQ(Dispatch().QueuedCount(), 0u);
    EXPECT_TRUE(t->GetHasChanged());
}

TEST_F(TransformChangeDispatchTest, SurvivorsAreCompactedAndRenumbered)
{
    const std::int32_t first = Dispatch().RegisterSystem(kPositionKind);
    const std::int32_t second = Dispatch().RegisterSystem(kPositionKind);
    std::vector<Transform*> roots;
    for (int i = 0; i < 20; ++i)
    {
        Transform* t = MakeNode("T");
        Dispatch().SetSystemInterest(*t->GetHierarchy(), 0, static_cast<std::uint32_t>(first),
                                     true);
        // Every third store also carries the second system and so survives the first's pass.
        if (i % 3 == 0)
            Dispatch().SetSystemInterest(*t->GetHierarchy(), 0, static_cast<std::uint32_t>(second),
                                         true);
        t->SetLocalPosition(Vector3f(1, 0, 0));
        roots.push_back(t);
    }
    EXPECT_EQ(Collect(first).entries.size(), 20u);
    ASSERT_EQ(Dispatch().QueuedCount(), 7u);
    for (std::size_t i = 0; i < Dispatch().QueuedCount(); ++i)
    {
        EXPECT_EQ(Dispatch().QueuedAt(i)->dispatchIndex, static_cast<std::int32_t>(i));
        EXPECT_NE(Dispatch().QueuedAt(i)->interestedSystems[0] & (1u << second), 0u);
    }
    EXPECT_EQ(Collect(second).entries.size(), 7u);
    EXPECT_EQ(Dispatch().QueuedCount(), 0u);
}

TEST_F(TransformChangeDispatchTest, DestroyedStoreLeavesQueue)
{
    Transform* a = MakeNode("A");
    Transform* b = MakeNode("B");
    const std::int32_t system = Register(kPositionKind, *a);
    Dispatch().SetSystemInterest(*b->GetHierarchy(), 0, static_cast<std::uint32_t>(system), true);
    a->SetLocalPosition(Vector3f(1, 0, 0));
    b->SetLocalPosition(Vector3f(1, 0, 0));
    ASSERT_EQ(Dispatch().QueuedCount(), 2u);
    a->ReleaseHierarchy();
    ASSERT_EQ(Dispatch().QueuedCount(), 1u);
    EXPECT_EQ(Dispatch().QueuedAt(0), b->GetHierarchy());
    EXPECT_EQ(b->GetHierarchy()->dispatchIndex, 0);
}

TEST_F(TransformChangeDispatchTest, HasChangedCanBeClearedAlone)
{
    Transform* t = MakeNode("T");
    const std::int32_t system = Register(kPositionKind, *t);
    t->SetLocalPosition(Vector3f(1, 0, 0));
    t->SetHasChanged(false);
    EXPECT_FALSE(t->GetHasChanged());
    EXPECT_TRUE(Changed(*t, system));
    t->SetHasChanged(true);
    EXPECT_TRUE(t->GetHasChanged());
}

TEST_F(TransformChangeDispatchTest, ThirtyThirdSystemIsRefused)
{
    while (Dispatch().UsedSystems() != 0xFFFFFFFFu)
        ASSERT_GE(Dispatch().RegisterSystem(kPositionKind), 0);
    ScopedLogCapture capture;
    EXPECT_EQ(Dispatch().RegisterSystem(kPositionKind), -1);
    EXPECT_TRUE(capture.Contains("Only up to 32 systems are supported in TransformChangeDispatch"));
}

TEST_F(TransformChangeDispatchTest, ThirtySecondHierarchySystemIsRefused)
{
    TransformHierarchyChangeDispatch& dispatch = *GetTransformHierarchyChangeDispatch();
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(dispatch.RegisterSystem(1, nullptr), i);
    ScopedLogCapture capture;
    EXPECT_EQ(dispatch.RegisterSystem(1, nullptr), -1);
    EXPECT_TRUE(
        capture.Contains("TransformHierarchyChangeDispatch only supports up to 31 systems"));
}

TEST_F(TransformChangeDispatchTest, ChildMessagesCarryAncestorFlag)
{
    Transform* parent = MakeNode("P", nullptr, true);
    Transform* child = MakeNode("C", parent, true);
    parent->SetLocalRotation(Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"P:changed:2", "C:changed:19"}));

    TransformEvents().clear();
    child->SetLocalScaleDeferred(Vector3f(2, 2, 2));
    parent->MarkChanged(Transform::kRotationChanged);
    // 0x08 pending on the child: its flags lose the ancestor bit.
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"P:changed:2", "C:changed:11"}));
}

std::vector<std::string> s_HierarchyCalls;

void RecordHierarchyCall(const TransformAccess* entries, int count)
{
    for (int i = 0; i < count; ++i)
        s_HierarchyCalls.push_back(entries[i].hierarchy->transforms[entries[i].index]->GetName());
}

TEST_F(TransformChangeDispatchTest, HierarchyDispatchReachesInterestedNodesOnly)
{
    s_HierarchyCalls.clear();
    Transform* root = MakeNode("R");
    Transform* a = MakeNode("A", root);
    Transform* b = MakeNode("B", a);
    MakeNode("C", root);
    TransformHierarchyChangeDispatch& dispatch = *GetTransformHierarchyChangeDispatch();
    const std::int32_t system = dispatch.RegisterSystem(
        TransformHierarchyChangeDispatch::kDescendantsChanged, &RecordHierarchyCall);
    TransformHierarchy& store = *root->GetHierarchy();
    for (Transform* t : {root, b})
        TransformHierarchy::SetInterestBit(store, t->GetNodeIndex(),
                                           static_cast<std::uint32_t>(system), true);

    dispatch.DispatchSubtree(store, a->GetNodeIndex(),
                             TransformHierarchyChangeDispatch::kDescendantsChanged);
    EXPECT_EQ(s_HierarchyCalls, (std::vector<std::string>{"B"}));
    s_HierarchyCalls.clear();
    dispatch.DispatchAncestors(store, b->GetNodeIndex(),
                               TransformHierarchyChangeDispatch::kDescendantsChanged);
    EXPECT_EQ(s_HierarchyCalls, (std::vector<std::string>{"B", "R"}));
    s_HierarchyCalls.clear();
    dispatch.DispatchSubtree(store, 0, TransformHierarchyChangeDispatch::kWillDestroy);
    EXPECT_TRUE(s_HierarchyCalls.empty());
}
} // namespace

namespace
{
TEST_F(TransformChangeDispatchTest, WorkerThreadsSplitTheQueue)
{
    CreateJobQueue("Transform test jobs", "Worker Thread", 3);
    const std::int32_t first = Dispatch().RegisterSystem(kPositionKind);
    const std::int32_t second = Dispatch().RegisterSystem(kPositionKind);
    for (int i = 0; i < 40; ++i)
    {
        Transform* t = MakeNode("T");
        Dispatch().SetSystemInterest(*t->GetHierarchy(), 0, static_cast<std::uint32_t>(first),
                                     true);
        if (i % 4 == 1)
            Dispatch().SetSystemInterest(*t->GetHierarchy(), 0, static_cast<std::uint32_t>(second),
                                         true);
        t->SetLocalPosition(Vector3f(1, 0, 0));
    }
    std::atomic<int> handed{0};
    auto count = [](void* self, int, const TransformAccess*, int n)
    { *static_cast<std::atomic<int>*>(self) += n; };
    Dispatch().GetAndClearChangedAsBatchedJobs(static_cast<std::uint32_t>(first), count, &handed,
                                               nullptr);
    DestroyJobQueue();
    EXPECT_EQ(handed.load(), 40);
    ASSERT_EQ(Dispatch().QueuedCount(), 10u);
    for (std::size_t i = 0; i < Dispatch().QueuedCount(); ++i)
        EXPECT_EQ(Dispatch().QueuedAt(i)->dispatchIndex, static_cast<std::int32_t>(i));
}
} // namespace
