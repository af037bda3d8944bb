#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredLightRender.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/LightPrePassLoop.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"
#include "Runtime/Camera/RenderLoops/StereoRender.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ShadowFade.h"
#include "Runtime/Shadows/ShadowMapSetup.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int kFormatARGB32 = 0;
constexpr int kFormatARGB2101010 = 8;
constexpr std::uint32_t kGBufferChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor) |
    (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1) |
    (1u << kVertexChannelTangent);

DeferredShadingSettings s_Settings;
bool s_ReportedFallback = false;

void ReportFallbackOnce(const char* why)
{
    if (s_ReportedFallback)
        return;
    s_ReportedFallback = true;
    WarningString(std::string("Deferred shading is not available (") + why +
                  "); the camera renders forward.");
}

const SubShader* EntrySubShader(const RenderQueueEntry& entry)
{
    const ParsedShader* form = entry.shader != nullptr ? entry.shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return nullptr;
    const int index = entry.subShaderIndex >= 0 ? entry.subShaderIndex : form->activeSubShader;
    if (index < 0 || std::size_t(index) >= form->subShaders.size())
        return nullptr;
    return form->subShaders[std::size_t(index)];
}

const char* const kGBufferNames[3] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                      "_CameraGBufferTexture2"};
} // namespace

GBufferFormats ChooseGBufferFormats(const GraphicsCaps& caps)
{
    GBufferFormats formats{{kFormatARGB32, kFormatARGB32, kFormatARGB2101010}};
    if (!caps.SupportsRenderTextureFormat(kFormatARGB2101010))
        formats.color[2] = kFormatARGB32;
    return formats;
}

bool DeferredShadingAvailable(const GraphicsCaps& caps)
{
    return caps.supportsRenderingPath3 && caps.maxMRTs >= 4 && caps.SupportsRenderTextureFormat(kFormatARGB32);
}

int FindPassOfLightMode(const SubShader& subShader, const SharedMaterialData& material, int lightMode)
{
    for (std::int32_t disabled : material.disabledPasses)
        if (disabled == lightMode)
            return -1;
    for (std::size_t p = 0; p < subShader.passes.size(); ++p)
        if (subShader.passes[p]->lightMode == lightMode)
            return int(p);
    return -1;
}

int FindDeferredPass(const SubShader& subShader, const SharedMaterialData& material)
{
    return FindPassOfLightMode(subShader, material, kLightModeDeferredGBuffer);
}

const SubShader* QueueEntrySubShader(const RenderQueueEntry& entry)
{
    return EntrySubShader(entry);
}

void SplitDeferredQueue(const RenderNodeQueue& nodes, const std::vector<RenderQueueEntry>& queue,
                        std::vector<DeferredDraw>& draws, std::vector<RenderQueueEntry>& leftovers)
{
    for (std::size_t i = 0; i < queue.size(); ++i)
    {
        const RenderQueueEntry& entry = queue[i];
        const SubShader* subShader = EntrySubShader(entry);
        const QueuedRenderNode& node = nodes.GetNode(entry.nodeIndex);
        const SharedMaterialData* material = node.materials[entry.materialIndex].data;
        const int pass = subShader != nullptr && material != nullptr ? FindDeferredPass(*subShader, *material) : -1;
        if (pass < 0)
        {
            leftovers.push_back(entry);
            continue;
        }
        DeferredDraw draw;
        draw.pass = subShader->passes[std::size_t(pass)];
        draw.passIndex = pass;
        draw.entryIndex = std::int32_t(i);
        draws.push_back(draw);
    }
}

bool DeferredGBuffer::Acquire(int width, int height, const GBufferFormats& formats)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr || width <= 0 || height <= 0)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        const std::int32_t id = pool->Acquire(width, height, 0, formats.color[i], 0, 1, 0, 1);
        auto* texture = static_cast<RenderTexture*>(id != 0 ? InstanceIdToObject(id) : nullptr);
        if (texture == nullptr)
        {
            if (id != 0)
                pool->Release(id);
            Release();
            return false;
        }
        targets[i] = texture;
        texture->SetName(kGBufferNames[i]);
        texture->GetSettings().m_FilterMode = 0;
        if (!texture->IsCreated() && !texture->Create())
        {
            Release();
            return false;
        }
        texture->ReapplySamplerSettings();
    }
    return true;
}

void DeferredGBuffer::Release()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (RenderTexture*& target : targets)
    {
        if (target != nullptr && pool != nullptr)
            pool->Release(target->GetInstanceID());
        target = nullptr;
    }
}

bool DeferredGBuffer::Bind(RenderSurfaceBase* lightTarget, RenderSurfaceBase* depth) const
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || lightTarget == nullptr || depth == nullptr)
        return false;
    RenderTargetSetup setup;
    for (int i = 0; i < 3; ++i)
    {
        if (targets[i] == nullptr || targets[i]->ColorSurface() == nullptr)
            return false;
        setup.color[i] = targets[i]->ColorSurface();
    }
    setup.color[3] = lightTarget;
    setup.colorCount = 4;
    setup.depth = depth;
    return SetRenderTargetsChecked(*device, setup);
}

void DeferredGBuffer::SetAsTextures(PassContext& context) const
{
    const DeferredTextureBinding textures[3] = {
        {kGBufferNames[0], targets[0]}, {kGBufferNames[1], targets[1]}, {kGBufferNames[2], targets[2]}};
    BindDeferredTextures(context, textures, 3);
}

void SetDeferredShadingSettings(const DeferredShadingSettings& settings)
{
    s_Settings = settings;
    SetOpaqueRenderLoop(kRenderingPathDeferred,
                        settings.lightMaterial != nullptr ? &RenderDeferredShadingLoop : nullptr);
    SetOpaqueRenderLoop(kRenderingPathLegacyDeferred,
                        settings.prePassLightMaterial != nullptr ? &RenderLightPrePassLoop : nullptr);
}

const DeferredShadingSettings& GetDeferredShadingSettings()
{
    return s_Settings;
}

std::uint8_t GBufferNodeStencilReference(const QueuedRenderNode& node, const Matrix4x4f& worldToCamera,
                                         float shadowDistance, const LayerStencilTable& layers)
{
    const bool dynamic = node.block.lightmapIndex >= 0xFFFE;
    bool within = true;
    if (shadowDistance > 0.0f)
    {
        // The bounds' nearest view depth against the shadow distance.
        const AABB& bounds = node.transform.worldBounds;
        const Vector3f centre = worldToCamera.MultiplyPoint3(bounds.m_Center);
        const Vector3f e = bounds.m_Extent;
        const float radius = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        within = -centre.z - radius <= shadowDistance;
    }
    return GBufferStencilReference(dynamic, within, std::int32_t(node.layer), layers);
}

void DrawDeferredPasses(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                        const std::vector<DeferredDraw>& draws, const LayerStencilTable* layers,
                        const DeferredTextureBinding* textures, int textureCount)
{
    GfxDevice& device = GetGfxDevice();
    PassContext* global = PassContext::GetGlobal();
    PassContext local;
    if (global != nullptr)
        PassContext::CopyFrom(local, *global);
    BindDeferredTextures(local, textures, textureCount);
    GfxStencilState write;
    write.stencilEnable = 1;
    write.writeMask = 0xFF;
    write.front.pass = write.back.pass = kStencilOpReplace;
    const DeviceStencilState* stencil = device.MakeStencilStateObject(write);
    DrawBatcher batcher(*frame.nodes, true);
    const SharedMaterialData* previousMaterial = nullptr;
    const ShaderPass* previousPass = nullptr;
    int previousReference = -1;
    for (const DeferredDraw& draw : draws)
    {
        const RenderQueueEntry& entry = queue[std::size_t(draw.entryIndex)];
        const QueuedRenderNode& node = frame.nodes->GetNode(entry.nodeIndex);
        const SharedMaterialData* material = node.materials[entry.materialIndex].data;
        const int reference = layers != nullptr ? GBufferNodeStencilReference(node, frame.camera.worldToCamera,
                                                                               s_Settings.shadowDistance, *layers)
                                                : -1;
        if (material != previousMaterial || draw.pass != previousPass || reference != previousReference ||
            batcher.BlockValuesApplied() || !batcher.CanJoin(entry.nodeIndex, entry.subMeshIndex))
        {
            batcher.Flush();
            previousMaterial = nullptr;
            if (Material::ApplyPassWithSharedData(*material, local, entry.shader, *draw.pass,
                                                  draw.passIndex, 0, nullptr) < 0)
                continue;
            batcher.PassApplied();
            // The pass's own state leaves stencil alone; the G-buffer writes its reference.
            if (layers != nullptr)
                device.BindStencilStateObject(stencil, reference);
            previousMaterial = material;
            previousPass = draw.pass;
            previousReference = reference;
        }
        batcher.Add(entry.nodeIndex, entry.subMeshIndex, kGBufferChannels);
    }
    batcher.Flush();
    if (layers != nullptr)
        device.BindStencilStateObject(device.MakeStencilStateObject(GfxStencilState()), 0);
}

void BindDeferredTextures(PassContext& context, const DeferredTextureBinding* textures, int count)
{
    if (context.properties == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (textures[i].texture == nullptr)
            continue;
        TextureEnvironment environment;
        environment.textureID = textures[i].texture->GetTexID();
        environment.dimension = kTexDim2D;
        context.properties->SetTextureValue(PropertyIdForName(textures[i].name), environment);
    }
}

void DrawDeferredLights(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                        const LayerStencilTable& layers, Material* lightMaterial,
                        const DeferredTextureBinding* textures, int textureCount)
{
    DeferredLightPassSettings settings;
    settings.lightMaterial = lightMaterial;
    settings.layers = &layers;
    settings.camera = frame.camera;

    ShadowMapsByLight cache;
    settings.shadowMaps = &cache;
    struct NoShadowJobs final : ShadowJobSource
    {
        ShadowMapJobHeader* CreateShadowMapJob(const ActiveLight&, const MinMaxAABB&) override { return nullptr; }
    } noJobs;
    ShadowJobSource* jobs = &noJobs;
    if (s_Settings.casterDrawer != nullptr && s_Settings.shadowJobs != nullptr)
    {
        settings.casterDrawer = s_Settings.casterDrawer;
        settings.qualityShadows = s_Settings.qualityShadows;
        jobs = s_Settings.shadowJobs;
    }
    // Without a caller's shadows, the frame's own nodes cast them under the quality level.
    const QualitySetting* quality = frame.quality;
    ShadowCullData cullData;
    std::vector<ShadowCasterCandidate> candidates;
    PassContext casterContext;
    if (PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(casterContext, *global);
    RenderNodeShadowCasterDrawer nodeCasters(*frame.nodes, casterContext);
    std::unique_ptr<SceneShadowJobSource> sceneJobs;
    if (settings.casterDrawer == nullptr && frame.shadowCamera.has_value() && quality != nullptr &&
        quality->shadows > 0 && quality->shadowDistance > 0.0f)
    {
        PrepareShadowCullData(*frame.shadowCamera, quality->shadowProjection, quality->shadowDistance, cullData);
        GatherShadowCasterCandidates(*frame.nodes, candidates);
        sceneJobs = std::make_unique<SceneShadowJobSource>(cullData, candidates.data(), int(candidates.size()),
                                                           *quality, CurrentShadowDeviceLimits());
        jobs = sceneJobs.get();
        settings.casterDrawer = &nodeCasters;
        settings.qualityShadows = quality->shadows;
        settings.shadowProjection = quality->shadowProjection;
        settings.shadowCullData = &cullData;
        Vector4f centre;
        float distance = 0.0f;
        float fade = 0.0f;
        GetShadowFadeParameters(cullData, centre, distance, fade);
        settings.shadowFade = ComputeShadowFade(1.0f, distance, fade, frame.camera.farClip);
    }
    MinMaxAABB receivers = EmptyBounds();
    for (const RenderQueueEntry& entry : queue)
    {
        const AABB& b = frame.nodes->GetNode(entry.nodeIndex).transform.worldBounds;
        const MinMaxAABB box(b);
        UnionBounds(&box, 1, receivers);
    }
    DeferredLightList list;
    BuildDeferredLightList(list, *frame.lights, cache, *jobs, receivers, settings.qualityShadows);

    PassContext* global = PassContext::GetGlobal();
    PassContext local;
    if (global != nullptr)
        PassContext::CopyFrom(local, *global);
    BindDeferredTextures(local, textures, textureCount);
    // The light shaders rebuild each pixel's world position from its depth.
    Matrix4x4f clipToWorld;
    if (local.properties != nullptr && (frame.camera.projection * frame.camera.worldToCamera).InvertFull(clipToWorld))
        local.properties->SetMatrixValue(PropertyIdForName("_CameraClipToWorld"), clipToWorld);
    for (const DeferredLightEntry& entry : list.additional)
        RenderDeferredLight(entry, settings, local);
    if (list.main.light != nullptr)
        RenderDeferredLight(list.main, settings, local);
    ReleaseDeferredLightList(list);
    cache.ReleaseMaps();
}

namespace
{
void DrawReflections(const DeferredShadingFrame& frame, const DeferredGBuffer& gbuffer,
                     const RenderTargetSetup& cameraTarget, const RectInt& viewport)
{
    GfxDevice& device = GetGfxDevice();
    DeferredReflectionSettings settings;
    settings.material = s_Settings.reflectionsMaterial;
    settings.camera = frame.camera;
    Matrix4x4f cameraToWorld;
    frame.camera.worldToCamera.InvertFull(cameraToWorld);
    settings.cameraPosition = cameraToWorld.GetPosition();
    settings.cameraForward = ReflectionCameraForward(cameraToWorld);
    PassContext* global = PassContext::GetGlobal();
    PassContext local;
    if (global != nullptr)
        PassContext::CopyFrom(local, *global);
    gbuffer.SetAsTextures(local);
    RenderTexture* reflections = RenderDeferredReflections(*s_Settings.reflections, settings, cameraTarget.depth, local);
    SetRenderTargetsChecked(device, cameraTarget);
    device.SetViewportRect(viewport);
    CompositeDeferredReflections(reflections, settings, local);
    if (reflections != nullptr)
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Release(reflections->GetInstanceID());
}
} // namespace

namespace
{
// A sampleable copy of the depth the G-buffer passes wrote, from the temporary pool; null when
// the device cannot copy depth (lights then read none).
RenderTexture* CopyDepthForLights(GfxDevice& device, RenderSurfaceBase* depth)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr || depth == nullptr || !GetGraphicsCaps().hasNativeDepthTexture)
        return nullptr;
    const std::int32_t id = pool->Acquire(depth->width, depth->height, 2, kRenderTextureFormatDepth, 0, 1, 0, 1);
    auto* texture = static_cast<RenderTexture*>(id != 0 ? InstanceIdToObject(id) : nullptr);
    if (texture == nullptr || (!texture->IsCreated() && !texture->Create()) || texture->DepthSurface() == nullptr)
    {
        if (id != 0)
            pool->Release(id);
        return nullptr;
    }
    texture->GetSettings().m_FilterMode = 0;
    device.ResolveDepthSurfaceInto(depth, texture->DepthSurface());
    return texture;
}
} // namespace

bool RenderDeferredShading(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                           std::vector<RenderQueueEntry>& leftovers)
{
    GfxDevice* device = GetGfxDevicePointer();
    const char* fallback = nullptr;
    if (device == nullptr || frame.nodes == nullptr || frame.lights == nullptr)
        fallback = "no device";
    else if (!DeferredShadingAvailable(GetGraphicsCaps()))
        fallback = "fewer than four render targets";
    else if (s_Settings.lightMaterial == nullptr)
        fallback = "no light material";
    RenderSurfaceBase* lightTarget = fallback == nullptr ? device->ActiveColorSurfaceAt(0) : nullptr;
    RenderSurfaceBase* depth = fallback == nullptr ? device->ActiveDepthSurface() : nullptr;
    if (fallback == nullptr && (lightTarget == nullptr || depth == nullptr))
        fallback = "the camera's target has no depth buffer";
    if (fallback != nullptr)
    {
        ReportFallbackOnce(fallback);
        leftovers.insert(leftovers.end(), queue.begin(), queue.end());
        return false;
    }
    std::vector<DeferredDraw> draws;
    std::vector<RenderQueueEntry> forward;
    SplitDeferredQueue(*frame.nodes, queue, draws, forward);
    if (draws.empty())
    {
        leftovers.insert(leftovers.end(), forward.begin(), forward.end());
        return true;
    }
    const RectInt viewport = device->GetViewportRect();
    RenderTargetSetup cameraTarget;
    cameraTarget.color[0] = lightTarget;
    cameraTarget.colorCount = 1;
    cameraTarget.depth = depth;
    DeferredGBuffer gbuffer;
    if (!gbuffer.Acquire(lightTarget->width, lightTarget->height, ChooseGBufferFormats(GetGraphicsCaps())))
    {
        ReportFallbackOnce("the G-buffer could not be created");
        leftovers.insert(leftovers.end(), queue.begin(), queue.end());
        return false;
    }
    // The G-buffer starts black; the camera's target keeps its clear.
    RenderTargetSetup gbufferOnly;
    for (int i = 0; i < 3; ++i)
        gbufferOnly.color[i] = gbuffer.targets[i]->ColorSurface();
    gbufferOnly.colorCount = 3;
    gbufferOnly.depth = depth;
    if (!SetRenderTargetsChecked(*device, gbufferOnly) || !gbuffer.Bind(lightTarget, depth))
    {
        gbuffer.Release();
        SetRenderTargetsChecked(*device, cameraTarget);
        ReportFallbackOnce("the G-buffer could not be bound");
        leftovers.insert(leftovers.end(), queue.begin(), queue.end());
        return false;
    }
    SetRenderTargetsChecked(*device, gbufferOnly);
    device->SetViewportRect(viewport);
    const float black[4] = {0, 0, 0, 0};
    device->ClearTarget(kGfxClearColor, black, 1.0f, 0);
    gbuffer.Bind(lightTarget, depth);
    device->SetViewportRect(viewport);
    device->StoreProjectionMatrix(frame.camera.projection);
    device->StoreViewMatrix(frame.camera.worldToCamera);
    DrawStereoOcclusionMesh(frame.normalizedViewport);

    LayerStencilTable layers;
    BuildLayerStencilTable(layers, ExcludedLightLayers(*frame.lights));
    DrawDeferredPasses(frame, queue, draws, &layers, nullptr, 0);

    SetRenderTargetsChecked(*device, cameraTarget);
    device->SetViewportRect(viewport);
    // Objects drawn after the lights read the G-buffer too.
    if (PassContext* global = PassContext::GetGlobal())
        gbuffer.SetAsTextures(*global);
    RenderTexture* depthCopy = CopyDepthForLights(*device, depth);
    const DeferredTextureBinding textures[4] = {{kGBufferNames[0], gbuffer.targets[0]},
                                                {kGBufferNames[1], gbuffer.targets[1]},
                                                {kGBufferNames[2], gbuffer.targets[2]},
                                                {"_CameraDepthTexture", depthCopy}};
    DrawDeferredLights(frame, queue, layers, s_Settings.lightMaterial, textures, 4);
    if (depthCopy != nullptr)
        GetTempRenderTexturePool()->Release(depthCopy->GetInstanceID());
    if (s_Settings.reflectionsMaterial != nullptr && s_Settings.reflections != nullptr)
        DrawReflections(frame, gbuffer, cameraTarget, viewport);
    device->StoreProjectionMatrix(frame.camera.projection);
    device->StoreViewMatrix(frame.camera.worldToCamera);
    device->SetViewportRect(viewport);
    gbuffer.Release();
    leftovers.insert(leftovers.end(), forward.begin(), forward.end());
    return true;
}

DeferredShadingFrame MakeDeferredShadingFrame(const RenderLoopContext& context, const SceneCullingOutput& culling)
{
    const Camera& camera = *context.camera;
    DeferredShadingFrame frame;
    frame.nodes = context.nodeQueue;
    frame.lights = &culling.lights;
    frame.camera.worldToCamera = camera.GetWorldToCameraMatrix();
    frame.camera.projection = camera.GetProjectionMatrix();
    frame.camera.nearClip = camera.GetNear();
    frame.camera.farClip = camera.GetFar();
    frame.camera.hdr = camera.GetAllowHDR();
    frame.shadowCamera = ShadowCameraDataOf(camera);
    frame.normalizedViewport = camera.GetNormalizedViewportRect();
    if (const QualitySettings* qualities = GetQualitySettings(); qualities != nullptr && qualities->GetLevelCount() > 0)
        frame.quality = &qualities->GetCurrent();
    return frame;
}

void RunDeferredLoop(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue, SceneCullingOutput& culling,
                     std::vector<RenderQueueEntry>& leftovers, DeferredFrameRenderer render)
{
    if (context.camera == nullptr || context.nodeQueue == nullptr)
    {
        leftovers.insert(leftovers.end(), queue.begin(), queue.end());
        return;
    }
    ClearCameraTarget(*context.camera, false);
    const DeferredShadingFrame frame = MakeDeferredShadingFrame(context, culling);
    render(frame, queue, leftovers);
}

void RenderDeferredShadingLoop(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                               SceneCullingOutput& culling, std::vector<RenderQueueEntry>& leftovers)
{
    RunDeferredLoop(context, queue, culling, leftovers, &RenderDeferredShading);
}
