#include "Runtime/Camera/RenderLoops/LightPrePassLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/StereoRender.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/RenderTexture.h"

#include <string>

namespace
{
constexpr int kFormatARGB32 = 0;
constexpr int kFormatARGBHalf = 2;

bool s_ReportedFallback = false;

void ReportFallbackOnce(const char* why)
{
    if (s_ReportedFallback)
        return;
    s_ReportedFallback = true;
    WarningString(std::string("The light pre-pass is not available (") + why +
                  "); the camera renders forward.");
}

RenderTexture* AcquireTarget(int width, int height, int format, const char* name)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    const std::int32_t id = pool->Acquire(width, height, 0, format, 0, 1, 0, 1);
    auto* texture = static_cast<RenderTexture*>(id != 0 ? InstanceIdToObject(id) : nullptr);
    if (texture == nullptr || (!texture->IsCreated() && !texture->Create()))
    {
        if (id != 0)
            pool->Release(id);
        return nullptr;
    }
    texture->SetName(name);
    texture->GetSettings().m_FilterMode = 0;
    texture->ReapplySamplerSettings();
    return texture;
}

void ReleaseTarget(RenderTexture*& texture)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (texture != nullptr && pool != nullptr)
        pool->Release(texture->GetInstanceID());
    texture = nullptr;
}

bool BindTarget(GfxDevice& device, RenderSurfaceBase* colour, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = colour;
    setup.colorCount = 1;
    setup.depth = depth;
    return colour != nullptr && SetRenderTargetsChecked(device, setup);
}
} // namespace

void SplitLightPrePassQueue(const RenderNodeQueue& nodes, const std::vector<RenderQueueEntry>& queue,
                            std::vector<DeferredDraw>& baseDraws, std::vector<DeferredDraw>& finalDraws,
                            std::vector<RenderQueueEntry>& leftovers)
{
    for (std::size_t i = 0; i < queue.size(); ++i)
    {
        const RenderQueueEntry& entry = queue[i];
        const SubShader* subShader = QueueEntrySubShader(entry);
        const SharedMaterialData* material = nodes.GetNode(entry.nodeIndex).materials[entry.materialIndex].data;
        const int base = subShader != nullptr && material != nullptr
                             ? FindPassOfLightMode(*subShader, *material, kLightModePrePassBase)
                             : -1;
        const int final = base >= 0 ? FindPassOfLightMode(*subShader, *material, kLightModePrePassFinal) : -1;
        if (final < 0)
        {
            leftovers.push_back(entry);
            continue;
        }
        baseDraws.push_back({subShader->passes[std::size_t(base)], base, std::int32_t(i)});
        finalDraws.push_back({subShader->passes[std::size_t(final)], final, std::int32_t(i)});
    }
}

std::int32_t ChooseLightBufferFormat(bool hdr, const GraphicsCaps& caps)
{
    return hdr && caps.SupportsRenderTextureFormat(kFormatARGBHalf) ? kFormatARGBHalf : kFormatARGB32;
}

bool RenderLightPrePass(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                        std::vector<RenderQueueEntry>& leftovers)
{
    GfxDevice* device = GetGfxDevicePointer();
    const Material* lightMaterial = GetDeferredShadingSettings().prePassLightMaterial;
    const char* fallback = nullptr;
    if (device == nullptr || frame.nodes == nullptr || frame.lights == nullptr)
        fallback = "no device";
    else if (lightMaterial == nullptr)
        fallback = "no light material";
    RenderSurfaceBase* colour = fallback == nullptr ? device->ActiveColorSurfaceAt(0) : nullptr;
    RenderSurfaceBase* depth = fallback == nullptr ? device->ActiveDepthSurface() : nullptr;
    if (fallback == nullptr && (colour == nullptr || depth == nullptr))
        fallback = "the camera's target has no depth buffer";
    if (fallback != nullptr)
    {
        ReportFallbackOnce(fallback);
        leftovers.insert(leftovers.end(), queue.begin(), queue.end());
        return false;
    }
    std::vector<DeferredDraw> baseDraws;
    std::vector<DeferredDraw> finalDraws;
    std::vector<RenderQueueEntry> forward;
    SplitLightPrePassQueue(*frame.nodes, queue, baseDraws, finalDraws, forward);
    if (baseDraws.empty())
    {
        leftovers.insert(leftovers.end(), forward.begin(), forward.end());
        return true;
    }
    const RectInt viewport = device->GetViewportRect();
    RenderTexture* normals = AcquireTarget(colour->width, colour->height, kFormatARGB32, "_CameraNormalsTexture");
    RenderTexture* lightBuffer =
        normals != nullptr ? AcquireTarget(colour->width, colour->height,
                                           ChooseLightBufferFormat(frame.camera.hdr, GetGraphicsCaps()), "_LightBuffer")
                           : nullptr;
    if (lightBuffer == nullptr || !BindTarget(*device, normals->ColorSurface(), depth))
    {
        ReleaseTarget(normals);
        ReleaseTarget(lightBuffer);
        BindTarget(*device, colour, depth);
        ReportFallbackOnce("its targets could not be created");
        leftovers.insert(leftovers.end(), queue.begin(), queue.end());
        return false;
    }
    const float black[4] = {0, 0, 0, 0};
    device->SetViewportRect(viewport);
    device->ClearTarget(kGfxClearColor, black, 1.0f, 0);
    device->StoreProjectionMatrix(frame.camera.projection);
    device->StoreViewMatrix(frame.camera.worldToCamera);
    DrawStereoOcclusionMesh(frame.normalizedViewport);
    LayerStencilTable layers;
    BuildLayerStencilTable(layers, ExcludedLightLayers(*frame.lights));
    DrawDeferredPasses(frame, queue, baseDraws, &layers, nullptr, 0);

    BindTarget(*device, lightBuffer->ColorSurface(), depth);
    device->SetViewportRect(viewport);
    device->ClearTarget(kGfxClearColor, black, 1.0f, 0);
    const DeferredTextureBinding normalsBinding[1] = {{"_CameraNormalsTexture", normals}};
    DrawDeferredLights(frame, queue, layers, GetDeferredShadingSettings().prePassLightMaterial, normalsBinding, 1);

    BindTarget(*device, colour, depth);
    device->SetViewportRect(viewport);
    device->StoreProjectionMatrix(frame.camera.projection);
    device->StoreViewMatrix(frame.camera.worldToCamera);
    const DeferredTextureBinding finalBindings[2] = {{"_CameraNormalsTexture", normals}, {"_LightBuffer", lightBuffer}};
    DrawDeferredPasses(frame, queue, finalDraws, nullptr, finalBindings, 2);
    ReleaseTarget(normals);
    ReleaseTarget(lightBuffer);
    leftovers.insert(leftovers.end(), forward.begin(), forward.end());
    return true;
}

void RenderLightPrePassLoop(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                            SceneCullingOutput& culling, std::vector<RenderQueueEntry>& leftovers)
{
    RunDeferredLoop(context, queue, culling, leftovers, &RenderLightPrePass);
}
