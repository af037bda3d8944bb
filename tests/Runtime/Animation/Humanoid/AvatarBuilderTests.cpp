#include "tests/Runtime/Animation/Humanoid/HumanoidFixture.h"

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Animation/Kinetra/MuscleAxes.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

using namespace kinetra;

// The avatar of a hierarchy: every transform a node of its skeleton (ids the path hashes), the
// human skeleton from the hips' parent down, each mapped bone with muscle axes whose zero
// muscles are the default pose and whose first muscle turns the bone about the body's right
// (legs) or forward (arms) axis.
TEST_F(HumanoidTest, AvatarOfAHumanDescription)
{
    GameObject& hero = MakeCharacter("hero");
    Avatar& avatar = MakeAvatar(hero, Description());
    ASSERT_TRUE(avatar.IsHuman());
    const AvatarConstant& constant = *avatar.GetAvatarConstant();
    EXPECT_EQ(constant.m_AvatarSkeleton->m_Count, 22u);
    const Human& human = *constant.m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    EXPECT_EQ(skeleton.m_Count, 22u); // the root (the hips' parent) and the hips' subtree
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray.Get()[0], 0);
    EXPECT_EQ(human.m_HumanBoneIndex[kHips], 1);
    EXPECT_EQ(human.m_HumanBoneIndex[kUpperChest], -1);
    EXPECT_EQ(avatar.GetTOS().size(), 22u);
    EXPECT_NEAR(human.m_Scale, human.m_RootX.t.y, 1e-6f);
    EXPECT_GT(human.m_Scale, 0.8f);
    EXPECT_FALSE(human.m_HasLeftHand);

    SkeletonPose* pose = CreateSkeletonPose(skeleton, avatar.GetBlobAllocator());
    for (int bone : {kLeftUpperLeg, kSpine, kLeftUpperArm, kRightLowerArm, kLeftFoot})
    {
        SCOPED_TRACE(GetBoneName(bone));
        const int node = human.m_HumanBoneIndex[bone];
        ASSERT_GE(skeleton.m_Node[node].m_AxesId, 0);
        CopySkeletonPose(*human.m_SkeletonPose, *pose);
        const float4 zero = RotationToMuscles(skeleton, *pose, node);
        EXPECT_NEAR(zero.x, 0.0f, 1e-5f);
        EXPECT_NEAR(zero.y, 0.0f, 1e-5f);
        EXPECT_NEAR(zero.z, 0.0f, 1e-5f);
        // Half the first muscle's range turns the bone about the body's axis.
        MusclesToRotation(skeleton, *pose, {0, 0, 0.5f, 0}, node);
        const float4 q = pose->m_X[node].q;
        const bool forward = bone == kLeftUpperArm || bone == kRightLowerArm;
        EXPECT_NEAR(std::fabs(forward ? q.z : q.x), std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 1e-4f);
        EXPECT_GT(std::fabs(forward ? q.z : q.x), 0.1f);
        EXPECT_NEAR(RotationToMuscles(skeleton, *pose, node).z, 0.5f, 1e-4f);
    }
}

// Descriptions that do not make a human are refused with where they go wrong, and the avatar
// keeps what it had.
TEST_F(HumanoidTest, AvatarRefusesBadDescriptions)
{
    GameObject& hero = MakeCharacter("hero");
    struct Case
    {
        std::vector<HumanBoneName> change;
        bool dropHead;
        const char* expected;
    };
    const Case cases[] = {
        {{{"Tail", "Hips"}}, false, "'Tail' is no human bone"},
        {{{"Hips", "Hips"}}, false, "human bone 'Hips' is given twice"},
        {{{"Jaw", "Nose"}}, false, "no game object of the hierarchy is named 'Nose'"},
        {{{"Jaw", "Head"}}, false, "human bones 'Head' and 'Jaw' are both 'Head'"},
        {{}, true, "the required human bone 'Head' is not mapped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        HumanDescription description = Description();
        if (c.dropHead)
            description.bones.erase(description.bones.begin() + 12);
        description.bones.insert(description.bones.end(), c.change.begin(), c.change.end());
        Avatar& avatar = MakeAsset<Avatar>("bad");
        std::string error;
        EXPECT_FALSE(BuildAvatar(avatar, TransformOf(hero), &description, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(avatar.GetAvatarConstant(), nullptr);
    }
    // The hips as the root have no parent to hang the human root on.
    HumanDescription description = Description();
    Avatar& avatar = MakeAsset<Avatar>("rootless");
    std::string error;
    EXPECT_FALSE(BuildAvatar(avatar, Bone(hero, "Hips"), &description, error));
    EXPECT_NE(error.find("need a parent"), std::string::npos) << error;
    // Without a description the avatar is generic.
    EXPECT_TRUE(BuildAvatar(avatar, TransformOf(hero), nullptr, error));
    EXPECT_FALSE(avatar.IsHuman());
    EXPECT_EQ(avatar.GetAvatarConstant()->m_AvatarSkeleton->m_Count, 22u);
}
