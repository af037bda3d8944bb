#pragma once

#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/ClipTransfer.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"

#include <algorithm>

template <>
struct SerializeTraits<kinetra::SkeletonNode> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Node"; }
    template <class TransferFunction>
    static void Transfer(kinetra::SkeletonNode& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ParentId, "m_ParentId");
        transfer.Transfer(data.m_AxesId, "m_AxesId");
    }
};

template <>
struct SerializeTraits<kinetra::Limit> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Limit"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Limit& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Min, "m_Min", kinetra::kMetaBlobVector);
        transfer.Transfer(data.m_Max, "m_Max", kinetra::kMetaBlobVector);
    }
};

template <>
struct SerializeTraits<kinetra::Axes> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Axes"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Axes& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_PreQ, "m_PreQ", kinetra::kMetaBlobVector);
        transfer.Transfer(data.m_PostQ, "m_PostQ", kinetra::kMetaBlobVector);
        transfer.Transfer(data.m_Sgn, "m_Sgn", kinetra::kMetaBlobVector);
        transfer.Transfer(data.m_Limit, "m_Limit");
        transfer.Transfer(data.m_Length, "m_Length");
        transfer.Transfer(data.m_Type, "m_Type");
    }
};

// "m_Node", "m_ID" (one count for both), "m_AxesArray". Stored node and id counts that differ
// keep the smaller, so that both arrays hold every counted node.
template <>
struct SerializeTraits<kinetra::Skeleton> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Skeleton"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Skeleton& data, TransferFunction& transfer)
    {
        std::uint32_t nodeCount = data.m_Count;
        std::uint32_t idCount = data.m_Count;
        kinetra::TransferBlobArray(transfer, nodeCount, data.m_Node, "m_Node");
        kinetra::TransferBlobArray(transfer, idCount, data.m_ID, "m_ID");
        data.m_Count = std::min(nodeCount, idCount);
        kinetra::TransferBlobArray(transfer, data.m_AxesCount, data.m_AxesArray, "m_AxesArray");
    }
};

template <>
struct SerializeTraits<kinetra::SkeletonPose> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "SkeletonPose"; }
    template <class TransferFunction>
    static void Transfer(kinetra::SkeletonPose& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_Count, data.m_X, "m_X");
    }
};
