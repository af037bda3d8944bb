#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct Human;
struct Skeleton;
struct SkeletonPose;

// An avatar's rig: its full skeleton and poses, the optional human description with its own
// skeleton, and what generic root motion is evaluated on.
struct alignas(16) AvatarConstant
{
    static constexpr int kClassVersion = 3;

    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    std::uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<std::uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    std::uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<std::int32_t> m_HumanSkeletonIndexArray;
    std::uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<std::int32_t> m_HumanSkeletonReverseIndexArray;
    std::int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    std::uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<std::int32_t> m_RootMotionSkeletonIndexArray;
};
static_assert(sizeof(AvatarConstant) == 176);

// Whether the avatar carries a human whose skeleton has nodes.
bool AvatarHasHuman(const AvatarConstant& avatar);

// Old data upgraded after a guided read: root-motion data built from the avatar skeleton
// (version 1 or lower), the reverse human index (version 2 or lower).
void BuildRootMotionFromAvatarSkeleton(AvatarConstant& avatar, memory::Allocator& allocator);
void BuildHumanReverseIndex(AvatarConstant& avatar, memory::Allocator& allocator);
} // namespace kinetra
