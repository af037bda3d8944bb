#include "Runtime/GI/NodeLighting.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Indices at or above this name no lightmap.
constexpr std::uint16_t kFirstNoLightmapIndex = 0xFFFE;

bool HasLightmap(std::uint16_t index)
{
    return index < kFirstNoLightmapIndex;
}

// Each value goes into the device's built-in block and, under its built-in id, into the sheet
// that carries it to the program already bound (also through a recording device).
struct NodeLightingValues
{
    BuiltinShaderParamValues& builtins;
    ShaderPropertySheet& sheet;

    void SetVector(int index, const Vector4f& value)
    {
        builtins.SetVectorParam(index, value);
        sheet.SetVectorValue(std::int32_t(kBuiltinVectorParamIdBit | std::uint32_t(index)), value);
    }
    void BindTexture(int slot, std::int32_t textureId)
    {
        TextureEnvironment& environment = builtins.GetWritableTexEnvParam(slot);
        environment.textureID = TextureID(textureId);
        environment.dimension = kTexDim2D;
        sheet.SetTextureValue(std::int32_t(kBuiltinTexEnvParamIdBits | std::uint32_t(slot)),
                              environment);
    }
};

void SetScaleOffsets(NodeLightingValues& values, const RendererSettingsBlock& block)
{
    const bool own = (HasLightmap(block.lightmapIndex) || HasLightmap(block.dynamicLightmapIndex)) &&
                     block.staticBatchSubMeshCount == 0;
    const Vector4f identity(1, 1, 0, 0);
    values.SetVector(kShaderVecLightmapST, own ? block.lightmapScaleOffset : identity);
    values.SetVector(kShaderVecDynamicLightmapST, own ? block.dynamicLightmapScaleOffset : identity);
}

// An index past the end of the list binds no texture (id 0).
void BindLightmaps(NodeLightingValues& values, const SharedLightmapSettingsData& data,
                   const RendererSettingsBlock& block)
{
    if (HasLightmap(block.lightmapIndex))
    {
        LightmapTextureIds ids;
        if (block.lightmapIndex < data.LightmapCount())
            ids = data.Lightmaps()[block.lightmapIndex];
        values.BindTexture(kShaderTexEnvLightmapColor, ids.lightmap);
        values.BindTexture(kShaderTexEnvLightmapDirection, ids.directionalLightmap);
    }
    if (HasLightmap(block.dynamicLightmapIndex))
    {
        const std::int32_t id = block.dynamicLightmapIndex < data.RealtimeLightmapCount()
                                    ? std::int32_t(data.RealtimeLightmaps()[block.dynamicLightmapIndex].words[0])
                                    : 0;
        values.BindTexture(kShaderTexEnvDynamicLightmap, id);
    }
}
} // namespace

void SetupNodeLighting(GfxDevice& device, const QueuedRenderNode& node)
{
    auto* sheet = new ShaderPropertySheet(kMemNewDelete);
    NodeLightingValues values{device.GetBuiltinParamValues(), *sheet};
    SetScaleOffsets(values, node.block);
    if (const LightmapSettings* settings = GetLightmapSettingsInstance())
        BindLightmaps(values, settings->GetSharedData(), node.block);
    device.ApplyPropertySheet(*sheet);
    sheet->Release();
}
