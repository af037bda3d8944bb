#pragma once

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/SkeletonTransfer.h"

#include <algorithm>

template <>
struct SerializeTraits<kinetra::Hand> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Hand"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Hand& data, TransferFunction& transfer)
    {
        kinetra::TransferStaticVector(transfer, data.m_HandBoneIndex, "m_HandBoneIndex");
    }
};

template <>
struct SerializeTraits<kinetra::Handle> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Handle"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Handle& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(data.m_ID, "m_ID");
    }
};

template <>
struct SerializeTraits<kinetra::Collider> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Collider"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Collider& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_Type, "m_Type");
        transfer.Transfer(data.m_XMotionType, "m_XMotionType");
        transfer.Transfer(data.m_YMotionType, "m_YMotionType");
        transfer.Transfer(data.m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(data.m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(data.m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(data.m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(data.m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// A guided read of version 1 or lower with at most 24 bone indices moves entries 9 to 23 up
// one slot: such data predates the UpperChest bone (slot 9).
template <>
struct SerializeTraits<kinetra::Human> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Human"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Human& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(kinetra::Human::kClassVersion);
        transfer.Transfer(data.m_RootX, "m_RootX");
        transfer.Transfer(data.m_Skeleton, "m_Skeleton");
        transfer.Transfer(data.m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(data.m_LeftHand, "m_LeftHand");
        transfer.Transfer(data.m_RightHand, "m_RightHand");
        kinetra::TransferBlobArray(transfer, data.m_HandlesCount, data.m_Handles, "m_Handles");
        kinetra::TransferBlobArray(transfer, data.m_ColliderCount, data.m_ColliderArray, "m_ColliderArray");
        kinetra::StaticVectorView<std::int32_t, kinetra::kHumanBoneCount> boneIndex(data.m_HumanBoneIndex);
        transfer.Transfer(boneIndex, "m_HumanBoneIndex");
        kinetra::TransferStaticVector(transfer, data.m_HumanBoneMass, "m_HumanBoneMass");
        kinetra::TransferStaticVector(transfer, data.m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(data.m_Scale, "m_Scale");
        transfer.Transfer(data.m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(data.m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(data.m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(data.m_LegTwist, "m_LegTwist");
        transfer.Transfer(data.m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(data.m_LegStretch, "m_LegStretch");
        transfer.Transfer(data.m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(data.m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(data.m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(data.m_HasTDoF, "m_HasTDoF");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeRead())
        {
            if (transfer.VersionAtMost(1) && boneIndex.size() <= 24)
            {
                std::copy_backward(data.m_HumanBoneIndex + 9, data.m_HumanBoneIndex + 24,
                                   data.m_HumanBoneIndex + 25);
                data.m_HumanBoneIndex[9] = -1;
            }
        }
    }
};

template <>
struct SerializeTraits<kinetra::AvatarConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "AvatarConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::AvatarConstant& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(kinetra::AvatarConstant::kClassVersion);
        transfer.Transfer(data.m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(data.m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(data.m_DefaultPose, "m_DefaultPose");
        kinetra::TransferBlobArray(transfer, data.m_SkeletonNameIDCount, data.m_SkeletonNameIDArray,
                                   "m_SkeletonNameIDArray");
        transfer.Transfer(data.m_Human, "m_Human");
        kinetra::TransferBlobArray(transfer, data.m_HumanSkeletonIndexCount, data.m_HumanSkeletonIndexArray,
                                   "m_HumanSkeletonIndexArray");
        kinetra::TransferBlobArray(transfer, data.m_HumanSkeletonReverseIndexCount,
                                   data.m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(data.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(data.m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(data.m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(data.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        kinetra::TransferBlobArray(transfer, data.m_RootMotionSkeletonIndexCount,
                                   data.m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeRead())
        {
            if (transfer.VersionAtMost(1))
                kinetra::BuildRootMotionFromAvatarSkeleton(data, kinetra::BlobAllocator(transfer));
            if (transfer.VersionAtMost(2))
                kinetra::BuildHumanReverseIndex(data, kinetra::BlobAllocator(transfer));
        }
    }
};
