#pragma once

#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"

// The stored forms of a clip's sampled curves and its value-array description.
struct KinetraRecordSerializeTraits
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
};

template <>
struct SerializeTraits<kinetra::ValueConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ValueConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ValueConstant& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ID, "m_ID");
        transfer.Transfer(data.m_Type, "m_Type");
        transfer.Transfer(data.m_Index, "m_Index");
    }
};

template <>
struct SerializeTraits<kinetra::ValueArrayConstant> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ValueArrayConstant& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.m_Count, data.m_ValueArray, "m_ValueArray");
    }
};

template <>
struct SerializeTraits<kinetra::StreamedClip> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "StreamedClip"; }
    template <class TransferFunction>
    static void Transfer(kinetra::StreamedClip& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.dataSize, data.data, "data");
        transfer.Transfer(data.curveCount, "curveCount");
    }
};

template <>
struct SerializeTraits<kinetra::DenseClip> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "DenseClip"; }
    template <class TransferFunction>
    static void Transfer(kinetra::DenseClip& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_FrameCount, "m_FrameCount");
        transfer.Transfer(data.m_CurveCount, "m_CurveCount");
        transfer.Transfer(data.m_SampleRate, "m_SampleRate");
        transfer.Transfer(data.m_BeginTime, "m_BeginTime");
        kinetra::TransferBlobArray(transfer, data.m_SampleArraySize, data.m_SampleArray,
                                   "m_SampleArray");
    }
};

template <>
struct SerializeTraits<kinetra::ConstantClip> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "ConstantClip"; }
    template <class TransferFunction>
    static void Transfer(kinetra::ConstantClip& data, TransferFunction& transfer)
    {
        kinetra::TransferBlobArray(transfer, data.dataSize, data.data, "data");
    }
};

template <>
struct SerializeTraits<kinetra::Clip> : KinetraRecordSerializeTraits
{
    static const char* TypeName() { return "Clip"; }
    template <class TransferFunction>
    static void Transfer(kinetra::Clip& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(data.m_DenseClip, "m_DenseClip");
        transfer.Transfer(data.m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(data.m_Binding, "m_Binding");
        if constexpr (TransferFunction::IsReading())
            kinetra::RepairClipCurveCounts(data);
    }
};
