#include "Runtime/Camera/RenderLoops/ForwardMainLightShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowFade.h"
#include "Runtime/Shadows/ShadowMapSetup.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"
#include "Runtime/Shadows/ShadowReceiver.h"

struct ForwardMainLightShadows::State
{
    State(const RenderNodeQueue& nodes, const ForwardShadowSettings& settings)
        : casters(nodes, casterContext), shadows(settings)
    {
    }

    ShadowMapsByLight cache;
    PassContext casterContext;
    RenderNodeShadowCasterDrawer casters;
    ForwardLoopShadows shadows;
};

namespace
{
const ActiveLight* ShadowingMainLight(const ActiveLights& lights)
{
    if (!lights.hasMainLight || !lights.mainLightCastsShadows || lights.lights.empty())
        return nullptr;
    return &lights.lights.front();
}

void RestoreCamera(void* camera)
{
    ApplyCameraMatricesToDevice(*static_cast<const Camera*>(camera));
}
} // namespace

ForwardMainLightShadows::ForwardMainLightShadows(RenderLoopContext& context,
                                                 const std::vector<RenderQueueEntry>& receivers,
                                                 const SceneCullingOutput& culling,
                                                 const QualitySetting* quality)
{
    const ActiveLight* light = ShadowingMainLight(culling.lights);
    if (light == nullptr || quality == nullptr || quality->shadows <= 0 ||
        quality->shadowDistance <= 0.0f || context.camera == nullptr ||
        context.nodeQueue == nullptr || receivers.empty())
        return;
    Camera& camera = *context.camera;
    ShadowCullData cullData;
    PrepareShadowCullData(ShadowCameraDataOf(camera), quality->shadowProjection,
                          quality->shadowDistance, cullData);
    Vector4f centre;
    float distance = 0.0f;
    float fade = 0.0f;
    GetShadowFadeParameters(cullData, centre, distance, fade);

    ForwardShadowSettings settings;
    settings.worldToCamera = camera.GetWorldToCameraMatrix();
    settings.shadowDistance = distance;
    settings.farClip = camera.GetFar();
    settings.fadeCenter = Vector3f(centre.x, centre.y, centre.z);
    settings.sphereFade = centre.w > 0.5f;
    settings.fadeRadius = fade;
    settings.shadowProjection = quality->shadowProjection;
    settings.softShadows = quality->shadows > 1;
    auto state = std::make_unique<State>(*context.nodeQueue, settings);
    if (PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(state->casterContext, *global);
    for (const RenderQueueEntry& entry : receivers)
        state->shadows.AddMainLightReceiver(
            MinMaxAABB(context.nodeQueue->GetNode(entry.nodeIndex).transform.worldBounds));

    std::vector<ShadowCasterCandidate> candidates;
    GatherShadowCasterCandidates(*context.nodeQueue, candidates);
    SceneShadowJobSource jobs(cullData, candidates.data(), int(candidates.size()), *quality,
                              CurrentShadowDeviceLimits());
    if (state->shadows.Prepare(light, state->cache, jobs) == nullptr)
        return;
    state->shadows.Render(state->cache, state->casters, state->casterContext, &RestoreCamera,
                          &camera);
    if (state->shadows.MainRecord().texture == nullptr)
        return;
    m_State = std::move(state);
}

ForwardMainLightShadows::~ForwardMainLightShadows() = default;

void ForwardMainLightShadows::BindForPass(int lightMode, PassContext& context) const
{
    if (m_State == nullptr)
        return;
    if (lightMode == kLightModeForwardBase)
        m_State->shadows.BindForDraw(m_State->shadows.MainRecord(), context);
    else
        ClearShadowKeywords(context);
}
