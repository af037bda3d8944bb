#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Renderers/SortingGroup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

namespace
{
class SortingGroupTest : public RendererSceneTest
{
protected:
    GameObject& Child(GameObject& parent, const char* name, const char* first,
                      const char* second = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", first,
                                                               second, nullptr);
        TransformOf(*gameObject).SetParent(&TransformOf(parent), Transform::kWorldPositionStays);
        return *gameObject;
    }
    static std::uint32_t GroupKey(GameObject& gameObject)
    {
        return Get<MeshRenderer>(gameObject).GetRendererData().block.sortingGroupKey;
    }
};
} // namespace

// Renderers below a group carry its index and positions that follow their keys; equal keys keep
// the hierarchy order.
TEST_F(SortingGroupTest, MembersAreNumberedByKeyThenHierarchyOrder)
{
    GameObject& root = Make("Group", Vector3f(0, 0, 0), "SortingGroup");
    GameObject& a = Child(root, "A", "MeshRenderer");
    GameObject& b = Child(root, "B", "MeshRenderer");
    GameObject& c = Child(root, "C", "MeshRenderer");
    Get<MeshRenderer>(a).SetSortingOrder(5);
    GetSortingGroupManager().UpdateAll();
    const std::uint32_t group = Get<SortingGroup>(root).GetOwnIndex();
    ASSERT_NE(group, SortingGroup::kNoIndex);
    EXPECT_EQ(GroupKey(b), (group << 12) | 1u);
    EXPECT_EQ(GroupKey(c), (group << 12) | 2u);
    EXPECT_EQ(GroupKey(a), (group << 12) | 3u);
    ASSERT_EQ(GetSortingGroupManager().GetRootData().size(), 1u);
    EXPECT_EQ(GetSortingGroupManager().GetRootData()[0].key, 0x80008000u);
}

// A nested group takes one run of positions at the place its own key gives it.
TEST_F(SortingGroupTest, NestedGroupsTakeAContiguousRun)
{
    GameObject& root = Make("Outer", Vector3f(0, 0, 0), "SortingGroup");
    GameObject& late = Child(root, "Late", "MeshRenderer");
    Get<MeshRenderer>(late).SetSortingOrder(10);
    GameObject& inner = Child(root, "Inner", "SortingGroup");
    Get<SortingGroup>(inner).SetSortingOrder(1);
    GameObject& x = Child(inner, "X", "MeshRenderer");
    GameObject& y = Child(inner, "Y", "MeshRenderer");
    GetSortingGroupManager().UpdateAll();
    const std::uint32_t outer = Get<SortingGroup>(root).GetOwnIndex();
    EXPECT_EQ(Get<SortingGroup>(inner).GetOrderInParent(), 1u);
    EXPECT_EQ(GroupKey(x), (outer << 12) | 2u);
    EXPECT_EQ(GroupKey(y), (outer << 12) | 3u);
    EXPECT_EQ(GroupKey(late), (outer << 12) | 4u);
}

// Disabling the outermost group returns its renderers to no group.
TEST_F(SortingGroupTest, DisablingTheGroupReleasesItsRenderers)
{
    GameObject& root = Make("Group", Vector3f(0, 0, 0), "SortingGroup");
    GameObject& a = Child(root, "A", "MeshRenderer");
    GetSortingGroupManager().UpdateAll();
    EXPECT_NE(GroupKey(a) >> 12, 0xFFFFFu);
    Get<SortingGroup>(root).SetEnabled(false);
    GetSortingGroupManager().UpdateAll();
    EXPECT_EQ(GroupKey(a) >> 12, 0xFFFFFu);
}

// A renderer reparented under a group joins it at the next rebuild.
TEST_F(SortingGroupTest, ReparentedRendererJoinsTheGroup)
{
    GameObject& root = Make("Group", Vector3f(0, 0, 0), "SortingGroup");
    GameObject& loose = Make("Loose", Vector3f(0, 0, 0), "MeshRenderer");
    GetSortingGroupManager().UpdateAll();
    EXPECT_EQ(GroupKey(loose) >> 12, 0xFFFFFu);
    TransformOf(loose).SetParent(&TransformOf(root), Transform::kWorldPositionStays);
    m_GameObjects.pop_back(); // destroyed with its new parent
    GetSortingGroupManager().UpdateAll();
    EXPECT_EQ(GroupKey(loose) >> 12, Get<SortingGroup>(root).GetOwnIndex());
}

// The frame loop brings the groups up to date through the entry the class fills at start-up.
TEST_F(SortingGroupTest, TheFrameLoopUpdatesTheGroups)
{
    GameObject& root = Make("Group", Vector3f(0, 0, 0), "SortingGroup");
    GameObject& a = Child(root, "A", "MeshRenderer");
    InvokePlayerLoopSlot(85);
    const std::uint32_t group = Get<SortingGroup>(root).GetOwnIndex();
    ASSERT_NE(group, SortingGroup::kNoIndex);
    EXPECT_EQ(GroupKey(a), (group << 12) | 1u);
}
