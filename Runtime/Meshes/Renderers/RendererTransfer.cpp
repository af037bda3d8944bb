#include "Runtime/Meshes/Renderers/Renderer.h"

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
constexpr TransferMetaFlags kPlainFlag = 1;
constexpr TransferMetaFlags kBoolByteFlag = 256;
constexpr TransferMetaFlags kLightmapFlags = 0x800001;

struct StaticBatchInfo
{
    std::uint16_t firstSubMesh = 0;
    std::uint16_t subMeshCount = 0;

    static const char* TypeName() { return "StaticBatchInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }
};

template <class T, class TransferFunction>
void TransferReference(TransferFunction& transfer, std::int32_t& id, const char* name,
                       TransferMetaFlags flags)
{
    PPtr<T> reference(id);
    transfer.Transfer(reference, name, flags);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            id = reference.GetInstanceID();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        id = reference.GetInstanceID();
    }
}
} // namespace

// The five packed settings travel as bytes, each cut to its field's width when read.
template <class TransferFunction>
void Renderer::TransferSettingsBits(TransferFunction& transfer)
{
    namespace Bits = RendererSettingsBits;
    struct Field
    {
        const char* name;
        std::uint32_t mask;
        int shift;
        TransferMetaFlags flags;
    };
    const Field fields[] = {
        {"m_CastShadows", Bits::kCastShadowsMask, Bits::kCastShadowsShift, 0},
        {"m_ReceiveShadows", Bits::kReceiveShadows, 8, kBoolByteFlag},
        {"m_MotionVectors", Bits::kMotionVectorsMask, Bits::kMotionVectorsShift, 0},
        {"m_LightProbeUsage", Bits::kLightProbeUsageMask, Bits::kLightProbeUsageShift, 0},
        {"m_ReflectionProbeUsage", Bits::kReflectionProbeUsageMask,
         Bits::kReflectionProbeUsageShift, 0},
    };
    for (const Field& field : fields)
    {
        std::uint8_t value = std::uint8_t(GetSettingsField(field.mask, field.shift));
        transfer.Transfer(value, field.name, field.flags);
        if constexpr (TransferFunction::IsReading())
            SetSettingsField(field.mask, field.shift, value);
    }
    transfer.Align();
}

template <class TransferFunction>
void Renderer::TransferFields(TransferFunction& transfer)
{
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", kPlainFlag);
    if constexpr (TransferFunction::IsReading())
        m_Enabled = enabled ? 1 : 0;
    TransferSettingsBits(transfer);
    RendererSettingsBlock& block = m_RendererData.block;
    transfer.Transfer(block.lightmapIndex, "m_LightmapIndex", kLightmapFlags);
    transfer.Transfer(block.dynamicLightmapIndex, "m_LightmapIndexDynamic", kLightmapFlags);
    transfer.Transfer(block.lightmapScaleOffset, "m_LightmapTilingOffset", kLightmapFlags);
    transfer.Transfer(block.dynamicLightmapScaleOffset, "m_LightmapTilingOffsetDynamic",
                      kLightmapFlags);
    transfer.Transfer(m_Materials, "m_Materials");
    StaticBatchInfo batch{block.staticBatchFirstSubMesh, block.staticBatchSubMeshCount};
    transfer.Transfer(batch, "m_StaticBatchInfo", kPlainFlag);
    if constexpr (TransferFunction::IsReading())
    {
        block.staticBatchFirstSubMesh = batch.firstSubMesh;
        block.staticBatchSubMeshCount = batch.subMeshCount;
    }
    TransferReference<Transform>(transfer, m_StaticBatchRoot, "m_StaticBatchRoot", kPlainFlag);
    TransferReference<Transform>(transfer, m_ProbeAnchor, "m_ProbeAnchor", 0);
    TransferReference<GameObject>(transfer, m_LightProbeVolumeOverride,
                                  "m_LightProbeVolumeOverride", 0);
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kLightmapFlags);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kPlainFlag);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kPlainFlag);
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS(Renderer, Component, TransferFields)
