#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// The sorting fields are kept out of the inspector's default view.
constexpr TransferMetaFlags kSortingFieldFlags = 1;
// TexCoord1, Normal and Tangent: what canvases stored before the channels were chosen.
constexpr std::int32_t kChannelsOfOldCanvases = 25;
} // namespace

template <class TransferFunction>
void Canvas::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_Camera, "m_Camera");
        return;
    }
    else
    {
        transfer.SetClassVersion(3);
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera");
        transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
        transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
        transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
        transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
        transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kSortingFieldFlags);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", kSortingFieldFlags);
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kSortingFieldFlags);
        if constexpr (TransferFunction::IsSafeRead())
            if (transfer.VersionAtMost(2))
                m_AdditionalShaderChannelsFlag = kChannelsOfOldCanvases;
    }
}

DEFINE_FIELD_TRANSFERS(Canvas, Behaviour, TransferFields)
} // namespace UI
