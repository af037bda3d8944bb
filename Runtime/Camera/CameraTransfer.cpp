#include "Runtime/Camera/Camera.h"

#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/BitFieldSerializeTraits.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/RenderTexture.h"

template <class TransferFunction>
void Camera::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        PPtr<RenderTexture> target(m_TargetTextureId);
        transfer.Transfer(target, "m_TargetTexture");
        if (transfer.IsWriteBack())
            m_TargetTextureId = target.GetInstanceID();
        return;
    }
    else
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(m_ClearFlags, "m_ClearFlags");
        transfer.Transfer(m_BackgroundColor, "m_BackGroundColor");
        transfer.Transfer(m_NormalizedViewportRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view");
        transfer.Transfer(m_Orthographic, "orthographic");
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        BitField mask(m_CullingMask);
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        PPtr<RenderTexture> target(m_TargetTextureId);
        transfer.Transfer(target, "m_TargetTexture");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        transfer.Transfer(m_TargetEye, "m_TargetEye");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
        transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
        transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
        transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
        if constexpr (TransferFunction::IsReading())
        {
            m_CullingMask = mask.m_Bits;
            m_TargetTextureId = target.GetInstanceID();
            m_CurrentTargetTexture = nullptr;
            MarkProjectionDirty();
        }
    }
}

DEFINE_FIELD_TRANSFERS(Camera, Behaviour, TransferFields)

void Camera::InitializeCameraClass()
{
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
}
