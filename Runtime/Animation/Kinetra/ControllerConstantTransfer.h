#pragma once

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/ClipTransfer.h"
#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

// The stored forms of the controller constant's records. Each record visits its fields in one
// order for every transfer kind; the guided read then converts what older versions stored.
namespace kinetra
{
// A position or scale value: a 16-byte slot in memory whose fourth lane stays 0, stored as
// its first three lanes.
struct alignas(16) Float3Slot
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};
static_assert(sizeof(Float3Slot) == sizeof(float4) && alignof(Float3Slot) == alignof(float4));

template <class TransferFunction>
void TransferFloat3Slots(TransferFunction& transfer, std::uint32_t& count, OffsetPtr<float4>& pointer,
                         const char* name)
{
    TransferBlobArray(transfer, count, reinterpret_cast<OffsetPtr<Float3Slot>&>(pointer), name);
}

// Reads a state's former leaf-info table (kept in scratch memory) and turns each blend-tree
// node's clip id listed there into the controller-wide index of that clip.
template <class TransferFunction>
void ConvertLeafInfoClipIds(StateConstant& state, TransferFunction& transfer)
{
    memory::ChainedAllocator scratch(kMemTempAlloc);
    void* owner = transfer.GetUserData();
    transfer.SetUserData(static_cast<memory::Allocator*>(&scratch));
    std::uint32_t leafCount = 0;
    OffsetPtr<LeafInfoConstant> leaves;
    TransferBlobArray(transfer, leafCount, leaves, "m_LeafInfoArray");
    transfer.SetUserData(owner);
    for (std::uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
    {
        BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (std::uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            const std::uint32_t clip = node->m_ClipID;
            for (std::uint32_t e = 0; e < leafCount; ++e)
                for (std::uint32_t l = 0; l < leaves[e].m_IDCount; ++l)
                    if (leaves[e].m_IDArray[l] == clip)
                        node->m_ClipID = leaves[e].m_IndexOffset + l;
        }
    }
}
} // namespace kinetra

template <>
struct SerializeTraits<kinetra::Float3Slot> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "float3"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Float3Slot& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <>
struct SerializeTraits<kinetra::Vector2Value> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Vector2f"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Vector2Value& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <>
struct SerializeTraits<kinetra::HumanPoseMask> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "HumanPoseMask"; }
    template <class TransferFunction>
    static void Transfer(kinetra::HumanPoseMask& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.word0, "word0");
        transfer.Transfer(data.word1, "word1");
        transfer.Transfer(data.word2, "word2");
    }
};

template <>
struct SerializeTraits<kinetra::SkeletonMaskElement> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "SkeletonMaskElement"; }
    template <class TransferFunction>
    static void Transfer(kinetra::SkeletonMaskElement& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_PathHash, "m_PathHash");
        transfer.Transfer(data.m_Weight, "m_Weight");
    }
};

template <>
struct SerializeTraits<kinetra::SkeletonMask> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "SkeletonMask"; }
    template <class TransferFunction>
    static void Transfer(kinetra::SkeletonMask& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_Count, data.m_Data, "m_Data");
    }
};

template <>
struct SerializeTraits<kinetra::LayerConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "LayerConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::LayerConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(data.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(data.m_BodyMask, "m_BodyMask");
        transfer.Transfer(data.m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(data.m_Binding, "m_Binding");
        transfer.Transfer(data.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(data.m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(data.m_IKPass, "m_IKPass");
        transfer.Transfer(data.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

template <>
struct SerializeTraits<kinetra::ConditionConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ConditionConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ConditionConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(data.m_EventID, "m_EventID");
        transfer.Transfer(data.m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(data.m_ExitTime, "m_ExitTime");
    }
};

template <>
struct SerializeTraits<kinetra::TransitionConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "TransitionConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::TransitionConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_ConditionConstantCount, data.m_ConditionConstantArray,
                                   "m_ConditionConstantArray");
        transfer.Transfer(data.m_DestinationState, "m_DestinationState");
        transfer.Transfer(data.m_FullPathID, "m_FullPathID");
        transfer.Transfer(data.m_ID, "m_ID");
        transfer.Transfer(data.m_UserID, "m_UserID");
        transfer.Transfer(data.m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(data.m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(data.m_ExitTime, "m_ExitTime");
        transfer.Transfer(data.m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(data.m_HasFixedDuration, "m_HasFixedDuration");
        transfer.Align();
        transfer.Transfer(data.m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(data.m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(data.m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

template <>
struct SerializeTraits<kinetra::Blend1dDataConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Blend1dDataConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Blend1dDataConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_ChildCount, data.m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

template <>
struct SerializeTraits<kinetra::MotionNeighborList> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "MotionNeighborList"; }
    template <class TransferFunction>
    static void Transfer(kinetra::MotionNeighborList& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_Count, data.m_NeighborArray, "m_NeighborArray");
    }
};

template <>
struct SerializeTraits<kinetra::Blend2dDataConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Blend2dDataConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_ChildCount, data.m_ChildPositionArray, "m_ChildPositionArray");
        kinetra::TransferBlobArray(transfer, data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray,
                                   "m_ChildMagnitudeArray");
        kinetra::TransferBlobArray(transfer, data.m_ChildPairVectorCount, data.m_ChildPairVectorArray,
                                   "m_ChildPairVectorArray");
        kinetra::TransferBlobArray(transfer, data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray,
                                   "m_ChildPairAvgMagInvArray");
        kinetra::TransferBlobArray(transfer, data.m_ChildNeighborListCount, data.m_ChildNeighborListArray,
                                   "m_ChildNeighborListArray");
    }
};

template <>
struct SerializeTraits<kinetra::BlendDirectDataConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "BlendDirectDataConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::BlendDirectDataConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_ChildBlendEventIDCount, data.m_ChildBlendEventIDArray,
                                   "m_ChildBlendEventIDArray");
        transfer.Transfer(data.m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

// Version 1 kept a one-dimensional node's thresholds on the node itself.
template <>
struct SerializeTraits<kinetra::BlendTreeNodeConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::BlendTreeNodeConstant& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(kinetra::BlendTreeNodeConstant::kClassVersion);
        transfer.Transfer(data.m_BlendType, "m_BlendType");
        transfer.Transfer(data.m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(data.m_BlendEventYID, "m_BlendEventYID");
        kinetra::TransferBlobArray(transfer, data.m_ChildCount, data.m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(data.m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(data.m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(data.m_BlendDirectData, "m_BlendDirectData");
        transfer.Transfer(data.m_ClipID, "m_ClipID");
        transfer.Transfer(data.m_Duration, "m_Duration");
        transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(data.m_Mirror, "m_Mirror");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeRead())
        {
            if (transfer.VersionEquals(1))
            {
                if (data.m_Blend1dData.IsNull())
                    data.m_Blend1dData.Set(kinetra::NewBlobPart<kinetra::Blend1dDataConstant>(
                        kinetra::BlobAllocator(transfer)));
                if (!data.m_Blend1dData.IsNull())
                    kinetra::TransferBlobArray(transfer, data.m_Blend1dData->m_ChildCount,
                                               data.m_Blend1dData->m_ChildThresholdArray, "m_ChildThresholdArray");
            }
        }
    }
};

template <>
struct SerializeTraits<kinetra::BlendTreeConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::BlendTreeConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_NodeCount, data.m_NodeArray, "m_NodeArray");
    }
};

template <>
struct SerializeTraits<kinetra::LeafInfoConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::LeafInfoConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_IDCount, data.m_IDArray, "m_IDArray");
        transfer.Transfer(data.m_IndexOffset, "m_IndexOffset");
    }
};

// Version 1 stored cycle offsets that meant something else; version 2 and older named clips by
// per-state ids, resolved through the stored leaf-info table.
template <>
struct SerializeTraits<kinetra::StateConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "StateConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::StateConstant& data, TransferFunction& transfer)
    {
        transfer.SetClassVersion(kinetra::StateConstant::kClassVersion);
        kinetra::TransferBlobArray(transfer, data.m_TransitionConstantCount, data.m_TransitionConstantArray,
                                   "m_TransitionConstantArray");
        kinetra::TransferBlobArray(transfer, data.m_BlendTreeConstantIndexCount, data.m_BlendTreeConstantIndexArray,
                                   "m_BlendTreeConstantIndexArray");
        kinetra::TransferBlobArray(transfer, data.m_BlendTreeCount, data.m_BlendTreeConstantArray,
                                   "m_BlendTreeConstantArray");
        transfer.Transfer(data.m_NameID, "m_NameID");
        transfer.Transfer(data.m_PathID, "m_PathID");
        transfer.Transfer(data.m_FullPathID, "m_FullPathID");
        transfer.Transfer(data.m_TagID, "m_TagID");
        transfer.Transfer(data.m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(data.m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(data.m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(data.m_Speed, "m_Speed");
        transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(data.m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(data.m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(data.m_Loop, "m_Loop");
        transfer.Transfer(data.m_Mirror, "m_Mirror");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeRead())
        {
            if (transfer.VersionAtMost(1))
                data.m_CycleOffset = 0.0f;
            if (transfer.VersionAtMost(2))
                kinetra::ConvertLeafInfoClipIds(data, transfer);
        }
    }
};

template <>
struct SerializeTraits<kinetra::SelectorTransitionConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "SelectorTransitionConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::SelectorTransitionConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Destination, "m_Destination");
        kinetra::TransferBlobArray(transfer, data.m_ConditionConstantCount, data.m_ConditionConstantArray,
                                   "m_ConditionConstantArray");
    }
};

template <>
struct SerializeTraits<kinetra::SelectorStateConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "SelectorStateConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::SelectorStateConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_TransitionConstantCount, data.m_TransitionConstantArray,
                                   "m_TransitionConstantArray");
        transfer.Transfer(data.m_FullPathID, "m_FullPathID");
        transfer.Transfer(data.m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

template <>
struct SerializeTraits<kinetra::StateMachineConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "StateMachineConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::StateMachineConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_StateConstantCount, data.m_StateConstantArray,
                                   "m_StateConstantArray");
        kinetra::TransferBlobArray(transfer, data.m_AnyStateTransitionConstantCount,
                                   data.m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        kinetra::TransferBlobArray(transfer, data.m_SelectorStateConstantCount, data.m_SelectorStateConstantArray,
                                   "m_SelectorStateConstantArray");
        transfer.Transfer(data.m_DefaultState, "m_DefaultState");
        transfer.Transfer(data.m_MotionSetCount, "m_MotionSetCount");
    }
};

template <>
struct SerializeTraits<kinetra::ValueArray> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ValueArray"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ValueArray& data, TransferFunction& transfer)
    {
        kinetra::TransferFloat3Slots(transfer, data.m_PositionCount, data.m_PositionValues, "m_PositionValues");
        kinetra::TransferBlobArray(transfer, data.m_QuaternionCount, data.m_QuaternionValues, "m_QuaternionValues");
        kinetra::TransferFloat3Slots(transfer, data.m_ScaleCount, data.m_ScaleValues, "m_ScaleValues");
        kinetra::TransferBlobArray(transfer, data.m_FloatCount, data.m_FloatValues, "m_FloatValues");
        kinetra::TransferBlobArray(transfer, data.m_IntCount, data.m_IntValues, "m_IntValues");
        kinetra::TransferBlobArray(transfer, data.m_BoolCount, data.m_BoolValues, "m_BoolValues");
        transfer.Align();
    }
};

template <>
struct SerializeTraits<kinetra::ControllerConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ControllerConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ControllerConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_LayerCount, data.m_LayerArray, "m_LayerArray");
        kinetra::TransferBlobArray(transfer, data.m_StateMachineCount, data.m_StateMachineArray,
                                   "m_StateMachineArray");
        transfer.Transfer(data.m_Values, "m_Values");
        transfer.Transfer(data.m_DefaultValues, "m_DefaultValues");
    }
};
