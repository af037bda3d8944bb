#include "Runtime/Animation/AnimatorHumanoid.h"

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/SkeletonTransformBindings.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Transform/TransformMath.h"

#include <algorithm>

AnimatorHumanoid::AnimatorHumanoid(const kinetra::AvatarConstant& avatar)
    : m_Avatar(avatar), m_Allocator(kMemAnimation), m_Memory(std::make_unique<kinetra::AvatarMemory>()),
      m_Poses(std::make_unique<kinetra::HumanPose[]>(2))
{
    m_Memory->m_PivotWeight = 0.5f;
    m_Memory->m_FirstEval = true;
    kinetra::InitHumanPose(m_Poses[0]);
    kinetra::InitHumanPose(m_Poses[1]);
    m_Output.humanPose = &m_Poses[0];
    m_Output.secondHumanPose = &m_Poses[1];
    m_Input.applyFootIK = false;
}

std::unique_ptr<AnimatorHumanoid> AnimatorHumanoid::Create(const kinetra::AvatarConstant& avatar, Transform& root)
{
    const kinetra::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (!kinetra::AvatarHasHuman(avatar) || skeleton == nullptr || skeleton->m_Count == 0 ||
        avatar.m_AvatarSkeletonPose.IsNull() || avatar.m_HumanSkeletonIndexArray.IsNull())
        return nullptr;
    int bone = -1;
    if (kinetra::FindHumanBoneMapFault(*avatar.m_Human, bone) != nullptr)
        return nullptr;
    std::unique_ptr<AnimatorHumanoid> humanoid(new AnimatorHumanoid(avatar));
    const kinetra::Skeleton& humanSkeleton = *avatar.m_Human->m_Skeleton;
    for (kinetra::SkeletonPose*& pose : humanoid->m_Workspace.humanPoses)
        pose = kinetra::CreateSkeletonPose(humanSkeleton, humanoid->m_Allocator);
    humanoid->m_Output.avatarPose = kinetra::CreateSkeletonPose(*skeleton, humanoid->m_Allocator);
    kinetra::CopySkeletonPose(*avatar.m_AvatarSkeletonPose, *humanoid->m_Output.avatarPose);
    humanoid->m_Bones = BindSkeletonTransforms(root, avatar, humanoid->m_Allocator);
    return humanoid;
}

AnimatorHumanoid::~AnimatorHumanoid()
{
    DestroySkeletonTransformBindings(m_Bones, m_Allocator);
    for (kinetra::SkeletonPose* pose : m_Workspace.humanPoses)
        kinetra::DestroySkeletonPose(pose, m_Allocator);
    kinetra::DestroySkeletonPose(m_Output.avatarPose, m_Allocator);
    kinetra::DestroySkeletonPose(m_SkinningPose, m_Allocator);
}

void AnimatorHumanoid::KeepSkinningPose()
{
    if (m_SkinningPose != nullptr)
        return;
    m_SkinningPose = kinetra::CreateSkeletonPose(*m_Avatar.m_AvatarSkeleton, m_Allocator);
    m_Driven = MarkHumanDrivenNodes(m_Avatar);
}

void AnimatorHumanoid::StoreSkinningPose()
{
    const kinetra::SkeletonPose& written = *m_Output.avatarPose;
    kinetra::CopySkeletonPose(written, *m_SkinningPose);
    // Node 0 is the animator's own transform, which the write leaves alone.
    const std::uint32_t count = std::min<std::uint32_t>(written.m_Count, static_cast<std::uint32_t>(m_Driven.size()));
    for (std::uint32_t i = 1; i < count; ++i)
    {
        if (m_Driven[i] == 0)
            continue;
        const kinetra::float4& q = written.m_X[i].q;
        const Quaternionf held = TransformMath::NormalizeRotation(Quaternionf(q.x, q.y, q.z, q.w));
        m_SkinningPose->m_X[i].q = {held.x, held.y, held.z, held.w};
    }
    m_HasSkinningPose = true;
}

bool AnimatorHumanoid::Retarget(const kinetra::PlayableEvaluationBuffer& result, bool footIK)
{
    m_Retargeted = false;
    if (result.humanPose == nullptr)
        return false;
    // The working pose starts from what playback gave, goals and look-at included.
    kinetra::CopyHumanPose(*m_Output.humanPose, *result.humanPose, false);
    kinetra::CopyHumanPose(*m_Output.secondHumanPose, *result.humanPose, false);
    m_Input.applyFootIK = footIK;
    kinetra::RetargetAvatarPose(m_Avatar, m_Input, m_Output, *m_Memory, m_Workspace, true);
    m_Retargeted = true;
    return true;
}

void AnimatorHumanoid::SolveIK()
{
    if (m_Retargeted)
        kinetra::RunAvatarIK(m_Avatar, *m_Memory, m_Output, m_Workspace);
}

void AnimatorHumanoid::WriteBones()
{
    if (!m_Retargeted)
        return;
    kinetra::WriteHumanToAvatarSkeleton(m_Avatar, *m_Memory, m_Output, m_Workspace);
    if (m_Bones != nullptr)
        WriteSkeletonPoseToTransforms(*m_Bones, *m_Output.avatarPose, 1);
    if (m_SkinningPose != nullptr)
        StoreSkinningPose();
    m_Memory->m_FirstEval = false;
}

float AnimatorHumanoid::GetHumanScale() const
{
    return m_Avatar.m_Human->m_Scale;
}
