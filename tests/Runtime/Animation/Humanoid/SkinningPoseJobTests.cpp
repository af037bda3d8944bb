#include "tests/Runtime/Animation/Humanoid/HumanoidFixture.h"

#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Animation/SkinningPoseJob.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinningPoseJobData.h"
#include "Runtime/Meshes/SkinDeformJob.h"
#include "Runtime/Web/Crc32.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr float kFrame = 0.0625f;

std::uint32_t PathHash(const std::string& path)
{
    return Crc32Final(Crc32Update(Crc32Initial(), path.data(), path.size()));
}

// Each joint's path below the character's root.
std::vector<std::string> JointPaths()
{
    std::vector<std::string> paths;
    const std::vector<HumanoidJoint> joints = HumanoidJoints(1, 1);
    for (const HumanoidJoint& joint : joints)
    {
        std::string path = joint.name;
        for (std::string parent = joint.parent; !parent.empty();)
        {
            path = parent + "/" + path;
            for (const HumanoidJoint& other : joints)
                if (parent == other.name)
                {
                    parent = other.parent;
                    break;
                }
        }
        paths.push_back(path);
    }
    return paths;
}
} // namespace

// Two characters play one walk on one avatar: the first keeps its bone transforms and skins
// from them, the second has none (only a renderer below its root) and skins from the skeleton
// pose its animator evaluated, through the animation module's job.
class SkinningPoseJobTest : public HumanoidTest
{
protected:
    // The animation module's interface and skinning-pose hook, as its start publishes them.
    void SetUp() override
    {
        m_WithRenderers = true;
        HumanoidTest::SetUp();
        SetIAnimationInterface(new KinetraAnimation());
        SetSkinningPoseJob(&SkinningPoseJob);
    }
    void TearDown() override
    {
        HumanoidTest::TearDown();
        SetSkinningPoseJob(nullptr);
        delete GetIAnimationInterface();
        SetIAnimationInterface(nullptr);
    }

    AnimationClip& WalkClip()
    {
        AnimationClip& clip = MakeClip("walk", false);
        AddMuscle(clip, "RootT.y", Constant(1.0f));
        AddMuscle(clip, "Left Upper Leg Front-Back", ScalarLine(-0.5f, 0.5f, 1.0f));
        AddMuscle(clip, "Right Upper Leg Front-Back", ScalarLine(0.5f, -0.5f, 1.0f));
        AddMuscle(clip, "Left Lower Leg Stretch", Constant(0.25f));
        AddMuscle(clip, "Spine Front-Back", Constant(0.2f));
        AddMuscle(clip, "Left Arm Down-Up", Constant(-0.4f));
        EXPECT_TRUE(CompileGenericClip(clip, true));
        return clip;
    }

    Animator& Drive(GameObject& character, Avatar& avatar, AnimationClip& clip, bool transforms)
    {
        AnimatorControllerDescription description;
        AnimatorLayerDescription layer;
        layer.states = {State("Walk", 0)};
        description.layers.push_back(layer);
        description.clips = {clip.GetInstanceID()};
        AnimatorController& controller = MakeController("walker", description);
        Animator& animator = *character.QueryComponent<Animator>();
        animator.SetHasTransformHierarchy(transforms);
        animator.SetAvatar(&avatar);
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }

    // One vertex at each joint, bound to it alone; bind poses from the hero's rest pose, bone
    // name hashes the joints' paths.
    Mesh& JointMesh(GameObject& hero)
    {
        Mesh& mesh = MakeAsset<Mesh>("joints");
        const std::vector<HumanoidJoint> joints = HumanoidJoints(1, 1);
        std::vector<float> positions;
        std::vector<BoneInfluence> weights;
        std::vector<Matrix4x4f> bindPoses;
        for (std::size_t i = 0; i < joints.size(); ++i)
        {
            const Transform& bone = Bone(hero, joints[i].name);
            const Vector3f at = bone.WorldPosition();
            positions.insert(positions.end(), {at.x, at.y, at.z});
            BoneInfluence influence;
            influence.weight[0] = 1.0f;
            influence.boneIndex[0] = static_cast<std::int32_t>(i);
            weights.push_back(influence);
            bindPoses.push_back(bone.WorldToLocalMatrix());
        }
        mesh.SetVertices(positions.data(), static_cast<std::uint32_t>(joints.size()));
        const std::uint32_t triangle[3] = {0, 1, 2};
        mesh.SetTriangles(triangle, 3, 0, kPrimitiveTriangles, true);
        mesh.SetBindPoses(bindPoses.data(), static_cast<std::uint32_t>(bindPoses.size()));
        mesh.SetBoneWeights(weights.data(), static_cast<std::uint32_t>(weights.size()));
        for (const std::string& path : JointPaths())
            mesh.m_BoneNameHashes.PushBack(PathHash(path));
        mesh.m_RootBoneNameHash = PathHash("Hips");
        return mesh;
    }

    SkinnedMeshRenderer& AddRenderer(GameObject& character, Mesh& mesh)
    {
        GameObject* body = CreateGameObjectWithHideFlags("Body", false, 0, "Transform", "SkinnedMeshRenderer", nullptr);
        TransformOf(*body).SetParent(&TransformOf(character), Transform::kLocalValuesStay);
        body->Activate();
        auto& renderer = *body->QueryComponent<SkinnedMeshRenderer>();
        renderer.SetMesh(&mesh);
        return renderer;
    }

    static void GiveBones(SkinnedMeshRenderer& renderer, GameObject& character)
    {
        std::vector<std::int32_t> bones;
        for (const HumanoidJoint& joint : HumanoidJoints(1, 1))
            bones.push_back(Bone(character, joint.name).GetInstanceID());
        renderer.SetBones(bones.data(), bones.size());
        renderer.SetRootBone(Bone(character, "Hips").GetInstanceID());
    }

    // The renderer's skin matrices of this frame, after any job that fills them.
    static std::vector<Matrix4x4f> SkinMatrices(SkinnedMeshRenderer& renderer)
    {
        SkinDeformJob* job = renderer.PrepareSkin(SkinnedMeshRenderer::kSkinNoDeviceBuffer);
        if (job == nullptr)
            return {};
        CompleteJobFence(job->fence);
        std::vector<Matrix4x4f> out(job->boneMatrices, job->boneMatrices + job->boneCount);
        job->Release();
        return out;
    }

    struct Pair
    {
        GameObject* hero;
        GameObject* optimized;
        SkinnedMeshRenderer* withBones;
        SkinnedMeshRenderer* fromAnimator;
        Animator* animator;
    };

    // The hero with its bones and a character with none, on the hero's avatar.
    Pair MakePair(AnimationClip& walk)
    {
        Pair pair{};
        pair.hero = &MakeCharacter("hero");
        Avatar& avatar = MakeAvatar(*pair.hero, Description());
        Mesh& mesh = JointMesh(*pair.hero);
        pair.withBones = &AddRenderer(*pair.hero, mesh);
        GiveBones(*pair.withBones, *pair.hero);
        Drive(*pair.hero, avatar, walk, true);
        pair.optimized = CreateGameObjectWithHideFlags("optimized", false, 0, "Transform", "Animator", nullptr);
        pair.optimized->Activate();
        m_Objects.push_back(pair.optimized);
        pair.fromAnimator = &AddRenderer(*pair.optimized, mesh);
        pair.animator = &Drive(*pair.optimized, avatar, walk, false);
        return pair;
    }
};

// After each frame of the walk the skin matrices from the animator's pose are those of the
// bone transforms, bit for bit, for every bone; with a job system the pose job runs on a worker
// after the animator's fence, and the animator's next write waits for it.
TEST_F(SkinningPoseJobTest, AnimatorPoseSkinsAsTheBoneTransformsDo)
{
    AnimationClip& walk = WalkClip();
    Pair pair = MakePair(walk);
    ASSERT_TRUE(pair.animator->IsHuman());
    CreateJobQueue("Skinning test jobs", "Skinning worker", 2);
    for (int f = 0; f < 4; ++f)
    {
        SCOPED_TRACE(f);
        Frame(kFrame);
        const std::vector<Matrix4x4f> expected = SkinMatrices(*pair.withBones);
        const std::vector<Matrix4x4f> actual = SkinMatrices(*pair.fromAnimator);
        ASSERT_EQ(actual.size(), 21u);
        ASSERT_EQ(expected.size(), actual.size());
        EXPECT_TRUE(pair.fromAnimator->HasAnimatorSkinning());
        EXPECT_EQ(pair.fromAnimator->GetRootSkeletonIndex(), 1); // the hips
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(Matrix4x4f)), 0) << "bone " << i;
    }
    // The walk moved the legs away from the bind pose.
    const Matrix4x4f leg = SkinMatrices(*pair.fromAnimator)[1];
    EXPECT_GT(std::fabs(leg(1, 2)) + std::fabs(leg(2, 1)), 0.05f);
    // The fences name the queue's groups: they are done with before the queue goes.
    CompleteJobFence(pair.animator->GetJobFence());
    pair.fromAnimator->UnbindAnimator();
    DestroyJobQueue();
}

// The job on its own: without the root's space the pose's own matrices; without bind poses the
// root's space times the pose; a record it owns it frees; an object that is no animator gives
// identities and the error.
TEST_F(SkinningPoseJobTest, JobFillsFromThePoseAndItsRootSpace)
{
    AnimationClip& walk = WalkClip();
    Pair pair = MakePair(walk);
    Frame(kFrame);
    const std::uint16_t bones[2] = {1, 4}; // the hips and the left foot
    Matrix4x4f plain[2], rooted[2];
    SkinningPoseJobData data;
    data.animator = pair.animator;
    data.boneIndices = bones;
    data.rootIndex = 1;
    data.boneCount = 2;
    data.skipRootSpace = 1;
    data.output = plain;
    SkinningPoseJob(&data);
    data.skipRootSpace = 0;
    data.output = rooted;
    SkinningPoseJob(&data);
    // The hips' matrix against their own space is the identity; the foot hangs below them.
    const Transform& hips = Bone(*pair.hero, "Hips");
    const Transform& foot = Bone(*pair.hero, "LeftFoot");
    const Vector3f hipsAt = plain[0].GetPosition(), footAt = plain[1].GetPosition();
    ExpectNear(hipsAt, hips.WorldPosition(), 1e-5f);
    ExpectNear(footAt, foot.WorldPosition(), 1e-5f);
    ExpectNear(rooted[0].GetPosition(), Vector3f(0, 0, 0), 1e-5f);
    ExpectNear(rooted[1].MultiplyPoint3(Vector3f(0, 0, 0)),
               hips.WorldToLocalMatrixNoScale().MultiplyPoint3(foot.WorldPosition()), 1e-5f);
    for (const Matrix4x4f& m : {plain[0], plain[1], rooted[0], rooted[1]})
        EXPECT_EQ(m(3, 3), 1.0f);

    SkinningPoseJobData* owned = NewSkinningPoseJobData();
    ASSERT_NE(owned, nullptr);
    *owned = data;
    owned->ownsData = 1;
    owned->animator = &TransformOf(*pair.hero); // no animator
    ScopedLogCapture capture;
    SkinningPoseJob(owned); // freed by the job (the sanitizers see a leak otherwise)
    EXPECT_TRUE(capture.Contains("no animated pose. thread failure."));
    for (const Matrix4x4f& m : rooted)
        EXPECT_EQ(std::memcmp(&m, &Matrix4x4f::identity, sizeof m), 0);
}

// The bone index query: true with nothing to map and silent for an animator without
// transforms; false and silent for one that keeps its transforms; a missing bone stops the fill
// there with the error, later entries untouched.
TEST_F(SkinningPoseJobTest, BoneIndicesOfTheSkeleton)
{
    AnimationClip& walk = WalkClip();
    Pair pair = MakePair(walk);
    IAnimation& animation = *GetIAnimationInterface();
    Animator& withTransforms = *pair.hero->QueryComponent<Animator>();
    const std::uint32_t hashes[3] = {PathHash("Hips/LeftUpperLeg"), PathHash("Hips/Nowhere"), PathHash("Hips")};
    std::uint16_t out[3] = {7, 7, 7};
    ScopedLogCapture capture;
    EXPECT_TRUE(animation.GetSkeletonBoneIndices(*pair.animator, hashes, 0, out));
    EXPECT_FALSE(animation.GetSkeletonBoneIndices(withTransforms, hashes, 3, out));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(animation.GetSkeletonBoneIndices(*pair.animator, hashes, 3, out));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0xFFFF);
    EXPECT_EQ(out[2], 7);
    EXPECT_TRUE(capture.Contains("The input bones do not match the skeleton of the Avatar(avatar)."));
    EXPECT_EQ(animation.GetAnimatorJobFence(withTransforms), &withTransforms.GetJobFence());
    EXPECT_EQ(animation.GetAnimatorJobFence(TransformOf(*pair.hero)), nullptr);
}

// Bones assigned take the renderer off the animator; the animator's rebind drops the binding,
// and the next skin binds again.
TEST_F(SkinningPoseJobTest, BindingFollowsBonesAndTheAnimator)
{
    AnimationClip& walk = WalkClip();
    Pair pair = MakePair(walk);
    Frame(kFrame);
    EXPECT_FALSE(SkinMatrices(*pair.fromAnimator).empty());
    EXPECT_TRUE(pair.fromAnimator->HasAnimatorSkinning());
    pair.animator->Rebind();
    EXPECT_FALSE(pair.fromAnimator->HasAnimatorSkinning());
    Frame(kFrame);
    EXPECT_FALSE(SkinMatrices(*pair.fromAnimator).empty());
    EXPECT_TRUE(pair.fromAnimator->HasAnimatorSkinning());
    GiveBones(*pair.fromAnimator, *pair.hero);
    EXPECT_FALSE(pair.fromAnimator->HasAnimatorSkinning());
}
