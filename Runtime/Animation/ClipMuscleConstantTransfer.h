#pragma once

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/ClipTransfer.h"
#include "Runtime/Animation/Kinetra/HumanPoseTransfer.h"

#include <algorithm>

template <>
struct SerializeTraits<kinetra::ValueDelta> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ValueDelta"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ValueDelta& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Start, "m_Start");
        transfer.Transfer(data.m_Stop, "m_Stop");
    }
};

// Fields 1 to 27 in order. The guided read converts older data: version 1 or lower takes
// "m_LoopTime" from "m_LoopBlend"; version 2 or lower moves index entries 48-157 up to 51-160.
template <>
struct SerializeTraits<kinetra::ClipMuscleConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ClipMuscleConstant& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(kinetra::ClipMuscleConstant::kClassVersion);
        transfer.Transfer(data.m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(data.m_StartX, "m_StartX");
        transfer.Transfer(data.m_StopX, "m_StopX");
        transfer.Transfer(data.m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(data.m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(data.m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(data.m_Clip, "m_Clip");
        transfer.Transfer(data.m_StartTime, "m_StartTime");
        transfer.Transfer(data.m_StopTime, "m_StopTime");
        transfer.Transfer(data.m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(data.m_Level, "m_Level");
        transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(data.m_AverageAngularSpeed, "m_AverageAngularSpeed");
        kinetra::TransferStaticVector(transfer, data.m_IndexArray, "m_IndexArray");
        kinetra::TransferBlobArray(transfer, data.m_ValueArrayDeltaCount, data.m_ValueArrayDelta,
                                   "m_ValueArrayDelta");
        kinetra::TransferBlobArray(transfer, data.m_ValueArrayReferencePoseCount,
                                   data.m_ValueArrayReferencePose, "m_ValueArrayReferencePose");
        transfer.Transfer(data.m_Mirror, "m_Mirror");
        transfer.Transfer(data.m_LoopTime, "m_LoopTime");
        transfer.Transfer(data.m_LoopBlend, "m_LoopBlend");
        if constexpr (TransferFunction::IsSafeRead())
            if (transfer.VersionAtMost(1))
                data.m_LoopTime = data.m_LoopBlend;
        transfer.Transfer(data.m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(data.m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(data.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(data.m_StartAtOrigin, "m_StartAtOrigin");
        transfer.Transfer(data.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(data.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(data.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(data.m_HeightFromFeet, "m_HeightFromFeet");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeRead())
            if (transfer.VersionAtMost(2))
                std::copy_backward(data.m_IndexArray + 48, data.m_IndexArray + 158,
                                   data.m_IndexArray + 161);
    }
};

namespace kinetra
{
// A clip's "m_MuscleClipSize" and "m_MuscleClip": every kind but the type-tree build gives a
// clip without a muscle constant a default one first (reserving the stored size); the reading
// and writing kinds build blob parts in the clip's allocator.
template <class TransferFunction>
void TransferMuscleClip(TransferFunction& transfer, ClipMuscleConstant*& muscleClip,
                        std::uint32_t& muscleClipSize, memory::ChainedAllocator& allocator)
{
    transfer.Transfer(muscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::IsTypeTreeBuild())
    {
        ClipMuscleConstant standIn;
        transfer.Transfer(standIn, "m_MuscleClip");
    }
    else
    {
        if (muscleClip == nullptr)
        {
            // The stored size only sizes the first block: a read reserves no more than the
            // bytes left to read, whatever the size claims.
            std::uint32_t reserved = muscleClipSize;
            if constexpr (TransferFunction::IsReading())
            {
                const auto& reader = transfer.GetCachedReader();
                const std::uint64_t left = reader.GetEndPosition() > reader.GetPosition()
                                               ? reader.GetEndPosition() - reader.GetPosition()
                                               : 0;
                reserved = std::uint32_t(std::min<std::uint64_t>(reserved, left));
            }
            muscleClip = CreateClipMuscleConstant(allocator, reserved);
        }
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer(*muscleClip, "m_MuscleClip");
        transfer.SetUserData(previous);
    }
}
} // namespace kinetra
