#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopState.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPass.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsSettings.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <cmath>
#include <new>

namespace
{
constexpr std::uint32_t kNoSortingGroup = 0xFFFFF;
constexpr int kShadowsOnly = 3;

OpaqueRenderLoopFunction& OpaqueLoopSlot(int path)
{
    static OpaqueRenderLoopFunction slots[4] = {};
    return slots[path & 3];
}

int EntryRenderQueue(const RenderNodeMaterial& material, const Shader* shader)
{
    if (material.customRenderQueue >= 0)
        return material.customRenderQueue;
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    return form != nullptr ? form->SubShaderRenderQueue(form->activeSubShader)
                           : ParsedShader::kDefaultRenderQueue;
}

// Restores the device's wireframe flag on every way out.
class WireframeGuard
{
public:
    WireframeGuard() : m_Device(GetGfxDevicePointer())
    {
        if (m_Device != nullptr)
            m_Saved = m_Device->GetWireframeFill();
    }
    ~WireframeGuard()
    {
        if (m_Device != nullptr)
            m_Device->SetWireframeFill(m_Saved);
    }
    WireframeGuard(const WireframeGuard&) = delete;
    WireframeGuard& operator=(const WireframeGuard&) = delete;

private:
    GfxDevice* m_Device;
    bool m_Saved = false;
};
} // namespace

RenderLoopContext::RenderLoopContext() : ThreadSharedObject(kMemTempJobAlloc) {}

RenderLoopContext::~RenderLoopContext()
{
    if (scene != nullptr)
        scene->Release();
}

RenderLoopContext* PrepareRenderLoopContext(Camera& camera, SharedRendererScene& scene,
                                            CameraRenderLoopState& state)
{
    ReleaseRenderLoopContext(state);
    auto* context = new (VELTA_MALLOC(kMemTempJobAlloc, sizeof(RenderLoopContext)))
        RenderLoopContext();
    scene.Retain();
    context->camera = &camera;
    context->scene = &scene;
    context->nodeQueue = &scene.nodeQueue;
    context->commandBufferNodeQueue = &scene.commandBufferNodeQueue;
    context->state = &state;
    if (const CameraStackRenderingState* stack = RenderManager::GetCurrentStackState())
        context->stackTargetType = stack->targetType;
    state.currentContext = context;
    return context;
}

void ReleaseRenderLoopContext(CameraRenderLoopState& state)
{
    if (state.currentContext == nullptr)
        return;
    state.currentContext->Release();
    state.currentContext = nullptr;
}

void SetupSortParameters(RenderLoopContext& context, bool skipCustomNodes, bool hasReplacement)
{
    const Camera& camera = *context.camera;
    RenderSortParameters& sort = context.sort;
    sort.worldToCamera = camera.GetWorldToCameraMatrix();
    sort.cameraPosition = camera.GetPosition();
    sort.cameraPixelRect = camera.ComputePixelViewport();
    sort.sortMode = camera.GetTransparencySortMode();
    sort.sortAxis = camera.GetTransparencySortAxis();
    if (camera.UsesGraphicsSettingsSort())
        if (const GraphicsSettings* settings = GetGraphicsSettings())
        {
            sort.sortMode = settings->GetTransparencySortMode();
            sort.sortAxis = settings->GetTransparencySortAxis();
        }
    if (sort.sortMode == kTransparencySortDefault)
        sort.sortMode = camera.GetOrthographic() ? kTransparencySortOrthographic
                                                 : kTransparencySortPerspective;
    sort.skipCustomNodes = skipCustomNodes;
    sort.hasReplacement = hasReplacement;
}

void ComputeSortDistances(const RenderSortParameters& sort, const Vector3f& p, float bias,
                          float& sortDistance, float& viewDepth)
{
    const Matrix4x4f& m = sort.worldToCamera;
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    viewDepth = -z;
    switch (sort.sortMode)
    {
    case kTransparencySortOrthographic:
        sortDistance = z - bias;
        break;
    case kTransparencySortCustomAxis:
        sortDistance = -(Dot(p, sort.sortAxis) + bias);
        break;
    default:
    {
        const float d2 = SqrMagnitude(p - sort.cameraPosition);
        if (bias == 0.0f)
        {
            sortDistance = -d2;
            break;
        }
        const float h = std::sqrt(d2) + bias;
        sortDistance = -(h * h * (h < 0 ? -1.0f : 1.0f));
        break;
    }
    }
}

void BuildRenderQueues(RenderLoopContext& context, const SceneCullingOutput& culling)
{
    context.opaque.clear();
    context.transparent.clear();
    const RenderNodeQueue& nodes = *context.nodeQueue;
    const std::vector<SortingGroupSnapshot>& groups = context.scene->sortingGroups;
    for (std::uint32_t n = 0; n < nodes.GetNodeCount(); ++n)
    {
        const QueuedRenderNode& node = nodes.GetNode(n);
        const std::uint32_t settings = node.block.settings;
        if (int((settings & RendererSettingsBits::kCastShadowsMask) >>
                RendererSettingsBits::kCastShadowsShift) == kShadowsOnly)
            continue;
        AABB bounds = node.transform.worldBounds;
        std::uint32_t sortingKey = node.block.sortingKey;
        const std::uint32_t group = node.block.sortingGroupKey >> 12;
        if (group != kNoSortingGroup && group < groups.size())
        {
            bounds = groups[group].bounds;
            sortingKey = groups[group].sortingKey;
        }
        float sortDistance = 0;
        float viewDepth = 0;
        ComputeSortDistances(context.sort, bounds.m_Center, node.sortBias, sortDistance,
                             viewDepth);
        for (std::uint32_t m = 0; m < node.materialCount; ++m)
        {
            const RenderNodeMaterial& material = node.materials[m];
            if (material.data == nullptr)
                continue;
            Shader* shader = material.data->shader;
            std::int16_t subShader = -1;
            if (culling.replacementShader != nullptr)
            {
                subShader = std::int16_t(FindReplacementSubShader(*culling.replacementShader,
                                                                  culling.replacementTagId,
                                                                  *material.data));
                if (subShader < 0)
                    continue;
                shader = culling.replacementShader;
            }
            RenderQueueEntry entry;
            entry.shader = shader;
            entry.batchKey = ((std::uint32_t(material.data->stateHash) & 0xFFFu) << 20) |
                             (node.block.lightProbeHint & 0xFFFFFu & 0);
            entry.nodeIndex = n;
            const int queue = material.customRenderQueue >= 0
                                  ? material.customRenderQueue
                                  : (subShader >= 0 && shader->GetRuntimeForm() != nullptr
                                         ? shader->GetRuntimeForm()->SubShaderRenderQueue(subShader)
                                         : EntryRenderQueue(material, shader));
            entry.renderQueue = std::uint16_t(queue);
            std::uint32_t subMesh = node.block.staticBatchFirstSubMesh + m;
            if (node.block.staticBatchSubMeshCount != 0)
                subMesh = node.block.staticBatchFirstSubMesh +
                          std::min<std::uint32_t>(m, node.block.staticBatchSubMeshCount - 1u);
            entry.subMeshIndex = std::uint16_t(subMesh);
            entry.subShaderIndex = subShader;
            entry.materialIndex = std::uint16_t(m);
            entry.sortDistance = sortDistance;
            entry.viewDepth = viewDepth;
            entry.meshKey = ((node.meshId & 0xFFFFu) << 16) | (subMesh & 0xFFFFu);
            entry.sortingKey = sortingKey;
            entry.sortingGroupKey = node.block.sortingGroupKey;
            (queue <= kLastOpaqueRenderQueue ? context.opaque : context.transparent)
                .push_back(entry);
        }
    }
}

void ApplyCameraMatricesToDevice(const Camera& camera)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->StoreProjectionMatrix(camera.GetProjectionMatrix());
    device->StoreViewMatrix(camera.GetWorldToCameraMatrix());
}

void SetOpaqueRenderLoop(int renderingPath, OpaqueRenderLoopFunction function)
{
    OpaqueLoopSlot(renderingPath) = function;
}

void RunCameraRenderLoop(CameraRenderLoopState& state, int renderingPath,
                         SceneCullingOutput& culling, bool skipCustomNodes)
{
    RenderLoopContext* context = state.currentContext;
    if (context == nullptr || context->camera == nullptr)
        return;
    Camera& camera = *context->camera;
    WireframeGuard wireframe;
    SetupSortParameters(*context, skipCustomNodes, culling.replacementShader != nullptr);
    BuildRenderQueues(*context, culling);

    const bool deferred =
        renderingPath == kRenderingPathLegacyDeferred || renderingPath == kRenderingPathDeferred;
    OpaqueRenderLoopFunction deferredLoop = deferred ? OpaqueLoopSlot(renderingPath) : nullptr;
    if (deferredLoop != nullptr)
    {
        std::vector<RenderQueueEntry> leftovers;
        deferredLoop(*context, context->opaque, culling, leftovers);
        if (!leftovers.empty())
            RenderForwardQueue(*context, leftovers, culling, true, 1, false, 128);
    }
    else
    {
        RenderForwardQueue(*context, context->opaque, culling, true, 0, true, 0);
    }
    RenderCameraSkybox(camera);
    RenderMotionVectors(*context, culling);
    RunImageFilterStep(camera, true);
    ApplyCameraMatricesToDevice(camera);
    RenderForwardQueue(*context, context->transparent, culling, false, 0, false, 0);
    ApplyCameraMatricesToDevice(camera);
}
