#include "Runtime/Animation/Kinetra/AvatarConstant.h"

#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>

namespace kinetra
{
namespace
{
std::int32_t* NewIndexArray(std::uint32_t count, std::int32_t fill, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    auto* array = static_cast<std::int32_t*>(allocator.Allocate(count * sizeof(std::int32_t), 4));
    if (array != nullptr)
        std::fill(array, array + count, fill);
    return array;
}
} // namespace

bool AvatarHasHuman(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr && human->m_Skeleton.Get() != nullptr && human->m_Skeleton->m_Count > 0;
}

void BuildRootMotionFromAvatarSkeleton(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (avatar.m_RootMotionBoneIndex == -1 || skeleton == nullptr)
        return;
    Skeleton* copy = CreateSkeleton(skeleton->m_Count, skeleton->m_AxesCount, allocator);
    if (copy == nullptr)
        return;
    CopySkeleton(*skeleton, *copy);
    avatar.m_RootMotionSkeleton.Set(copy);
    if (SkeletonPose* pose = CreateSkeletonPose(*copy, allocator))
    {
        if (const SkeletonPose* source = avatar.m_AvatarSkeletonPose.Get())
            CopySkeletonPose(*source, *pose);
        avatar.m_RootMotionSkeletonPose.Set(pose);
    }
    std::int32_t* index = NewIndexArray(skeleton->m_Count, 0, allocator);
    for (std::uint32_t i = 0; index != nullptr && i < skeleton->m_Count; ++i)
        index[i] = static_cast<std::int32_t>(i);
    avatar.m_RootMotionSkeletonIndexArray.Set(index);
    avatar.m_RootMotionSkeletonIndexCount = index != nullptr ? skeleton->m_Count : 0;
}

void BuildHumanReverseIndex(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    if (!AvatarHasHuman(avatar) || avatarSkeleton == nullptr)
        return;
    const Skeleton& humanSkeleton = *avatar.m_Human->m_Skeleton;
    const std::uint32_t avatarCount = avatarSkeleton->m_Count;
    std::int32_t* reverse = NewIndexArray(avatarCount, -1, allocator);
    if (reverse == nullptr)
        return;
    // Only the index entries the stored array holds, and only avatar nodes that exist.
    const std::uint32_t entries = std::min(humanSkeleton.m_Count, avatar.m_HumanSkeletonIndexCount);
    const std::int32_t* index = avatar.m_HumanSkeletonIndexArray.Get();
    for (std::uint32_t node = 0; index != nullptr && node < entries; ++node)
    {
        const std::int32_t target = index[node];
        if (target >= 0 && static_cast<std::uint32_t>(target) < avatarCount)
            reverse[target] = static_cast<std::int32_t>(node);
    }
    avatar.m_HumanSkeletonReverseIndexArray.Set(reverse);
    avatar.m_HumanSkeletonReverseIndexCount = avatarCount;
}
} // namespace kinetra
