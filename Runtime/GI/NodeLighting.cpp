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

void SetScaleOffsets(BuiltinShaderParamValues& values, const QueuedRenderNode& node)
{
    const RendererSettingsBlock& block = node.block;
    const bool own = (HasLightmap(block.lightmapIndex) || HasLightmap(block.dynamicLightmapIndex)) &&
                     block.staticBatchSubMeshCount == 0;
    const Vector4f identity(1, 1, 0, 0);
    values.SetVectorParam(kShaderVecLightmapST, own ? block.lightmapScaleOffset : identity);
    values.SetVectorParam(kShaderVecDynamicLightmapST,
                          own ? block.dynamicLightmapScaleOffset : identity);
}

void BindTexture(BuiltinShaderParamValues& values, int slot, std::int32_t textureId)
{
    TextureEnvironment& environment = values.GetWritableTexEnvParam(slot);
    environment.textureID = TextureID(textureId);
    environment.dimension = kTexDim2D;
}

// An index past the end of the list binds no texture (id 0).
void BindLightmaps(BuiltinShaderParamValues& values, const SharedLightmapSettingsData& data,
                   const RendererSettingsBlock& block)
{
    if (HasLightmap(block.lightmapIndex))
    {
        LightmapTextureIds ids;
        if (block.lightmapIndex < data.LightmapCount())
            ids = data.Lightmaps()[block.lightmapIndex];
        BindTexture(values, kShaderTexEnvLightmapColor, ids.lightmap);
        BindTexture(values, kShaderTexEnvLightmapDirection, ids.directionalLightmap);
    }
    if (HasLightmap(block.dynamicLightmapIndex))
    {
        const std::int32_t id = block.dynamicLightmapIndex < data.RealtimeLightmapCount()
                                    ? std::int32_t(data.RealtimeLightmaps()[block.dynamicLightmapIndex].words[0])
                                    : 0;
        BindTexture(values, kShaderTexEnvDynamicLightmap, id);
    }
}

// An empty sheet: applying it writes only the built-in values into the bound program.
void UploadBuiltins(GfxDevice& device)
{
    auto* empty = new ShaderPropertySheet(kMemTempAlloc);
    device.ApplyPropertySheet(*empty);
    empty->Release();
}
} // namespace

void SetupNodeLighting(GfxDevice& device, const QueuedRenderNode& node)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    SetScaleOffsets(values, node);
    if (const LightmapSettings* settings = GetLightmapSettingsInstance())
        BindLightmaps(values, settings->GetSharedData(), node.block);
    UploadBuiltins(device);
}
