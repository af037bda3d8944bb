#include "tests/Runtime/Animation/Humanoid/HumanoidFixture.h"

#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/MuscleAxes.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <cmath>

using namespace kinetra;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kFrame = 0.0625f;

// A sine of the given amplitude over a one-second loop, keyed every eighth of a second.
AnimationCurve Sine(float amplitude)
{
    std::vector<Keyframe> keys;
    for (int k = 0; k <= 8; ++k)
    {
        const float t = k / 8.0f;
        const float slope = amplitude * 2 * kPi * std::cos(2 * kPi * t);
        keys.push_back({t, amplitude * std::sin(2 * kPi * t), slope, slope});
    }
    AnimationCurve curve;
    curve.AssignKeys(keys.data(), keys.data() + keys.size());
    return curve;
}
} // namespace

class HumanoidAnimatorTest : public HumanoidTest
{
protected:
    // A walk: the legs swing against each other, the knees bend, the arms swing, the body stands
    // at its own height and moves forward one height per second.
    AnimationClip& WalkClip()
    {
        AnimationClip& clip = MakeClip("walk", false);
        AddMuscle(clip, "RootT.y", Constant(1.0f));
        AddMuscle(clip, "RootT.z", ScalarLine(0.0f, 1.0f, 1.0f));
        AddMuscle(clip, "Left Upper Leg Front-Back", Sine(0.5f));
        AddMuscle(clip, "Right Upper Leg Front-Back", Sine(-0.5f));
        AddMuscle(clip, "Left Lower Leg Stretch", Constant(0.25f));
        AddMuscle(clip, "Left Arm Down-Up", Constant(-0.4f));
        EXPECT_TRUE(CompileGenericClip(clip, true));
        return clip;
    }

    Animator& Drive(GameObject& character, Avatar& avatar, AnimationClip& clip)
    {
        AnimatorControllerDescription description;
        AnimatorLayerDescription layer;
        layer.states = {State("Walk", 0)};
        description.layers.push_back(layer);
        description.clips = {clip.GetInstanceID()};
        AnimatorController& controller = MakeController("walker", description);
        Animator& animator = *character.QueryComponent<Animator>();
        animator.SetAvatar(&avatar);
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }

    // The muscles of a bone measured on its transform's local rotation.
    static float4 MusclesOf(const Avatar& avatar, Transform& bone, int humanBone)
    {
        const Human& human = *avatar.GetAvatarConstant()->m_Human;
        const int node = human.m_HumanBoneIndex[humanBone];
        kinetra::memory::KinetraAllocator allocator(kMemAnimation);
        SkeletonPose* pose = CreateSkeletonPose(*human.m_Skeleton, allocator);
        CopySkeletonPose(*human.m_SkeletonPose, *pose);
        const Quaternionf q = bone.LocalRotation();
        pose->m_X[node].q = {q.x, q.y, q.z, q.w};
        const float4 muscles = RotationToMuscles(*human.m_Skeleton, *pose, node);
        DestroySkeletonPose(pose, allocator);
        return muscles;
    }
};

// The walk clip's muscles turn the bones of two characters of other proportions alike: the
// muscles measured on each bone are the clip's at that time, the body stands at each one's own
// height, and bones without muscles keep their default pose.
TEST_F(HumanoidAnimatorTest, BonesMoveAsTheClipsMusclesSay)
{
    AnimationClip& walk = WalkClip();
    GameObject& hero = MakeCharacter("hero");
    GameObject& tall = MakeCharacter("tall", 1.3f, 0.8f);
    Animator& heroAnimator = Drive(hero, MakeAvatar(hero, Description()), walk);
    Avatar& tallAvatar = MakeAvatar(tall, Description());
    Animator& tallAnimator = Drive(tall, tallAvatar, walk);
    ASSERT_TRUE(heroAnimator.IsHuman());
    ASSERT_TRUE(tallAnimator.IsHuman());
    const Vector3f tallHips = Bone(tall, "Hips").LocalPosition();
    for (int f = 0; f < 3; ++f)
        Frame(kFrame);
    const float t = 3 * kFrame;
    const float swing = 0.5f * std::sin(2 * kPi * t);
    for (GameObject* character : {&hero, &tall})
    {
        SCOPED_TRACE(character->GetName());
        const Avatar& avatar = *character->QueryComponent<Animator>()->GetAvatar();
        EXPECT_NEAR(MusclesOf(avatar, Bone(*character, "LeftUpperLeg"), kLeftUpperLeg).z, swing, 2e-3f);
        EXPECT_NEAR(MusclesOf(avatar, Bone(*character, "RightUpperLeg"), kRightUpperLeg).z, -swing, 2e-3f);
        EXPECT_NEAR(MusclesOf(avatar, Bone(*character, "LeftLowerLeg"), kLeftLowerLeg).z, 0.25f, 2e-3f);
        EXPECT_NEAR(MusclesOf(avatar, Bone(*character, "LeftUpperArm"), kLeftUpperArm).z, -0.4f, 2e-3f);
        ExpectRotation(Bone(*character, "Head").LocalRotation(), Quaternionf(0, 0, 0, 1), 1e-4f);
        ExpectRotation(Bone(*character, "RightUpperArm").LocalRotation(), Quaternionf(0, 0, 0, 1), 1e-4f);
    }
    // The body's centre stands at the tall one's own height, so its hips stay well above the
    // short one's.
    EXPECT_GT(Bone(tall, "Hips").LocalPosition().y, Bone(hero, "Hips").LocalPosition().y + 0.2f);
    EXPECT_NEAR(Bone(tall, "Hips").LocalPosition().y, tallHips.y, 0.1f);
    EXPECT_GT(std::fabs(Bone(tall, "LeftUpperLeg").LocalRotation().x), 0.05f);
}

// With root motion applied the character walks forward at the clip's speed, one human height a
// second; without, it walks on the spot.
TEST_F(HumanoidAnimatorTest, RootMotionMovesTheHumanoidByItsHeight)
{
    AnimationClip& walk = WalkClip();
    for (bool apply : {true, false})
    {
        SCOPED_TRACE(apply ? "applied" : "not applied");
        GameObject& hero = MakeCharacter("hero");
        Avatar& avatar = MakeAvatar(hero, Description());
        Animator& animator = Drive(hero, avatar, walk);
        animator.SetApplyRootMotion(apply);
        for (int f = 0; f < 9; ++f)
            Frame(kFrame);
        const float expected = apply ? 9 * kFrame * animator.GetHumanScale() : 0.0f;
        EXPECT_NEAR(TransformOf(hero).LocalPosition().z, expected, 5e-3f);
        EXPECT_NEAR(Bone(hero, "Hips").LocalPosition().z, 0.0f, 5e-3f);
    }
}
