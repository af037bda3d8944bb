// The animator's side of skinning without transforms: the pose it evaluated.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorBinding.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

bool Animator::GetSkinningPose(const kinetra::Skeleton*& skeleton, const kinetra::SkeletonPose*& pose) const
{
    skeleton = nullptr;
    pose = nullptr;
    const kinetra::AvatarConstant* avatar = m_Binding != nullptr ? m_Binding->GetAvatarConstant() : nullptr;
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return false;
    skeleton = avatar->m_AvatarSkeleton.Get();
    const AnimatorHumanoid* humanoid = m_Binding->GetHumanoid();
    pose = !m_HasTransformHierarchy && humanoid != nullptr ? humanoid->GetSkinningPose() : nullptr;
    if (pose == nullptr)
        pose = avatar->m_DefaultPose.Get();
    return pose != nullptr;
}
