#pragma once

#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"

// "m_X", "m_WeightT", "m_WeightR", "m_HintT", "m_HintWeightT": 64 bytes stored.
template <>
struct SerializeTraits<kinetra::HumanGoal>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "HumanGoal"; }
    template <class TransferFunction>
    static void Transfer(kinetra::HumanGoal& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_WeightT, "m_WeightT");
        transfer.Transfer(data.m_WeightR, "m_WeightR");
        transfer.Transfer(data.m_HintT, "m_HintT", kinetra::kMetaBlobVector);
        transfer.Transfer(data.m_HintWeightT, "m_HintWeightT");
    }
};

// "m_GrabX", "m_DoFArray" (capacity 20), "m_Override", "m_CloseOpen", "m_InOut", "m_Grab".
template <>
struct SerializeTraits<kinetra::HandPose>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "HandPose"; }
    template <class TransferFunction>
    static void Transfer(kinetra::HandPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_GrabX, "m_GrabX");
        kinetra::TransferStaticVector(transfer, data.m_DoFArray, "m_DoFArray");
        transfer.Transfer(data.m_Override, "m_Override");
        transfer.Transfer(data.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(data.m_InOut, "m_InOut");
        transfer.Transfer(data.m_Grab, "m_Grab");
    }
};

// 932 bytes stored; no class version.
template <>
struct SerializeTraits<kinetra::HumanPose>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "HumanPose"; }
    template <class TransferFunction>
    static void Transfer(kinetra::HumanPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_RootX, "m_RootX");
        transfer.Transfer(data.m_LookAtPosition, "m_LookAtPosition", kinetra::kMetaBlobVector);
        transfer.Transfer(data.m_LookAtWeight, "m_LookAtWeight", kinetra::kMetaBlobVector);
        kinetra::TransferStaticVector(transfer, data.m_GoalArray, "m_GoalArray");
        transfer.Transfer(data.m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(data.m_RightHandPose, "m_RightHandPose");
        kinetra::TransferStaticVector(transfer, data.m_DoFArray, "m_DoFArray");
        kinetra::TransferStaticVector(transfer, data.m_TDoFArray, "m_TDoFArray");
    }
};
