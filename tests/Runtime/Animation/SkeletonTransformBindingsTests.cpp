#include "Runtime/Animation/SkeletonTransformBindings.h"

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Web/Crc32.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <cstring>

namespace
{
std::uint32_t Crc(const char* text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text, std::strlen(text)));
}

// A skeleton of the root, Hips, Hips/Spine and Hips/Leg; the human maps its root onto Hips and
// its second node onto Spine, so the Leg is left to generic curves.
class SkeletonTransformBindingsTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        skeleton = kinetra::CreateSkeleton(4, 0, allocator);
        const std::int32_t parents[] = {-1, 0, 1, 1};
        const char* paths[] = {"", "Hips", "Hips/Spine", "Hips/Leg"};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_ID[i] = i == 0 ? 0 : Crc(paths[i]);
        }
        constant.m_AvatarSkeleton.Set(skeleton);
        constant.m_HumanSkeletonIndexArray.Set(humanIndex);
        constant.m_HumanSkeletonIndexCount = 2;
    }
    void TearDown() override
    {
        constant.m_AvatarSkeleton.Set(nullptr);
        constant.m_HumanSkeletonIndexArray.Set(nullptr);
        kinetra::DestroySkeleton(skeleton, allocator);
        LegacyAnimationTest::TearDown();
    }

    kinetra::memory::KinetraAllocator allocator{kMemAnimation};
    kinetra::Skeleton* skeleton = nullptr;
    kinetra::AvatarConstant constant;
    std::int32_t humanIndex[2] = {1, 2};
};

TEST_F(SkeletonTransformBindingsTest, HumanNodesBindToTheirTransformsAndDestructionClearsThem)
{
    GameObject& character = MakeObject("Character", false);
    GameObject& hips = MakeChild(character, "Hips");
    GameObject& spine = MakeChild(hips, "Spine");
    GameObject& leg = MakeChild(hips, "Leg");
    MakeChild(character, "Hips"); // a second transform on the same path: the first one wins
    TransformOf(hips).SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));

    std::vector<TransformPathEntry> entries;
    CollectTransformPaths(TransformOf(character), constant, entries, true);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].pathHash, 0u);
    EXPECT_EQ(entries[2].pathHash, Crc("Hips/Spine")) << "pre-order: Hips, then its children";
    EXPECT_EQ(entries[2].node, 2);

    SkeletonTransformBindings* bindings = BindSkeletonTransforms(TransformOf(character), constant, allocator);
    ASSERT_EQ(bindings->nodeCount, 4u);
    EXPECT_EQ(bindings->nodeTransforms[0], &TransformOf(character)) << "an ancestor of the human root";
    EXPECT_EQ(bindings->nodeTransforms[1], &TransformOf(hips));
    EXPECT_EQ(bindings->nodeTransforms[2], &TransformOf(spine));
    EXPECT_EQ(bindings->nodeTransforms[3], nullptr) << "the leg is not the humanoid's: " << leg.GetName();
    EXPECT_EQ(bindings->changeFlags, 3);
    EXPECT_EQ(bindings->rootGameObjectId, character.GetInstanceID());
    EXPECT_EQ(bindings->defaultPose->m_X[1].t.y, 1.0f);

    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(*skeleton, allocator);
    pose->m_X[0].t = {5.0f, 0.0f, 0.0f, 0.0f};
    pose->m_X[2].t = {0.0f, 0.5f, 0.0f, 0.0f};
    pose->m_X[2].s = {3.0f, 3.0f, 3.0f, 0.0f};
    WriteSkeletonPoseToTransforms(*bindings, *pose, 1);
    EXPECT_EQ(TransformOf(spine).LocalPosition().y, 0.5f);
    EXPECT_EQ(TransformOf(spine).LocalScale().x, 1.0f) << "scale is never written";
    EXPECT_EQ(TransformOf(character).LocalPosition().x, 0.0f) << "below the first node only";
    DispatchAnimatorTransformChanges(TransformOf(character), false);

    DestroyGameObjectHierarchy(spine);
    EXPECT_EQ(bindings->nodeTransforms[2], nullptr);
    EXPECT_EQ(bindings->nodeTransforms[1], &TransformOf(hips));
    WriteSkeletonPoseToTransforms(*bindings, *pose, 0);
    EXPECT_EQ(TransformOf(character).LocalPosition().x, 5.0f);
    kinetra::DestroySkeletonPose(pose, allocator);
    DestroySkeletonTransformBindings(bindings, allocator);
    EXPECT_FALSE(TransformOf(hips).HasEventListeners());
}
std::uint32_t SkinnedOnTail(const GameObject& gameObject)
{
    return std::strcmp(gameObject.GetName(), "Tail") == 0 ? Crc("Hips/Leg") : 0u;
}

// The optimized layout keeps the root's children that name a node, each skinned from its own
// node unless its skinned mesh names another root bone.
TEST_F(SkeletonTransformBindingsTest, ExposedTransformsAreTheRootsNamedChildren)
{
    const std::uint32_t names[] = {0, Crc("Hips"), Crc("Tail")};
    constant.m_SkeletonNameIDArray.Set(const_cast<std::uint32_t*>(names));
    constant.m_SkeletonNameIDCount = 3;
    GameObject& character = MakeObject("Character", false);
    GameObject& hips = MakeChild(character, "Hips");
    MakeChild(hips, "Tail");          // not a direct child of the root
    GameObject& tail = MakeChild(character, "Tail");
    MakeChild(character, "Prop");     // names no node

    SetSkinnedMeshRootBoneHashQuery(&SkinnedOnTail);
    SkeletonTransformBindings* bindings = BindExposedTransforms(TransformOf(character), constant, allocator);
    SetSkinnedMeshRootBoneHashQuery(nullptr);
    EXPECT_EQ(bindings->nodeCount, 0u);
    EXPECT_EQ(bindings->defaultPose, nullptr);
    ASSERT_EQ(bindings->exposedCount, 2u);
    EXPECT_EQ(bindings->exposed[0].transform, &TransformOf(hips));
    EXPECT_EQ(bindings->exposed[0].skinningRootNode, 1);
    EXPECT_EQ(bindings->exposed[1].transform, &TransformOf(tail));
    EXPECT_EQ(bindings->exposed[1].node, 2);
    EXPECT_EQ(bindings->exposed[1].skinningRootNode, 3) << "its skinned mesh roots at Hips/Leg";

    DestroyGameObjectHierarchy(tail);
    EXPECT_EQ(bindings->exposed[1].transform, nullptr);
    DestroySkeletonTransformBindings(bindings, allocator);
    constant.m_SkeletonNameIDArray.Set(nullptr);
}
} // namespace
