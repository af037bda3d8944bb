#include "Runtime/Camera/RenderLoops/ForwardMainLightShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"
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

ForwardShadowSettings SettingsOf(const Camera& camera, const ShadowCullData& cullData,
                                 const QualitySetting& quality)
{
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
    settings.shadowProjection = quality.shadowProjection;
    settings.softShadows = quality.shadows > 1;
    return settings;
}

bool AnyMapRendered(const ForwardLoopShadows& shadows)
{
    if (shadows.MainRecord().texture != nullptr)
        return true;
    for (const ShadowedLightRecord& record : shadows.Records())
        if (record.texture != nullptr)
            return true;
    return false;
}

void RestoreCamera(void* camera)
{
    ApplyCameraMatricesToDevice(*static_cast<const Camera*>(camera));
}
} // namespace

ForwardMainLightShadows::ForwardMainLightShadows(RenderLoopContext& context,
                                                 const std::vector<RenderQueueEntry>& receivers,
                                                 const SceneCullingOutput& culling,
                                                 const QualitySetting* quality,
                                                 const ForwardAdditionalLights* additional)
{
    if (quality == nullptr || quality->shadows <= 0 || quality->shadowDistance <= 0.0f ||
        context.camera == nullptr || context.nodeQueue == nullptr || receivers.empty())
        return;
    const ActiveLight* light = ShadowingMainLight(culling.lights);
    if (light == nullptr && (additional == nullptr || !culling.lights.anyLightCastsShadows))
        return;
    Camera& camera = *context.camera;
    ShadowCullData cullData;
    PrepareShadowCullData(ShadowCameraDataOf(camera), quality->shadowProjection,
                          quality->shadowDistance, cullData);
    auto state = std::make_unique<State>(*context.nodeQueue, SettingsOf(camera, cullData, *quality));
    if (PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(state->casterContext, *global);
    std::vector<const ActiveLight*> lights;
    for (const RenderQueueEntry& entry : receivers)
    {
        const MinMaxAABB bounds(context.nodeQueue->GetNode(entry.nodeIndex).transform.worldBounds);
        if (light != nullptr)
            state->shadows.AddMainLightReceiver(bounds);
        if (additional == nullptr)
            continue;
        additional->LightsOf(entry.nodeIndex, lights);
        for (const ActiveLight* other : lights)
            if (other->castsShadows && other != light)
                state->shadows.AddShadowReceiver(bounds, *other);
    }
    if (light == nullptr && state->shadows.Records().empty())
        return;

    std::vector<ShadowCasterCandidate> candidates;
    GatherShadowCasterCandidates(*context.nodeQueue, candidates);
    SceneShadowJobSource jobs(cullData, candidates.data(), int(candidates.size()), *quality,
                              CurrentShadowDeviceLimits());
    state->shadows.Prepare(light, state->cache, jobs);
    state->shadows.Render(state->cache, state->casters, state->casterContext, &RestoreCamera,
                          &camera);
    if (!AnyMapRendered(state->shadows))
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

void ForwardMainLightShadows::BindForAddLight(const ActiveLight& light, PassContext& context) const
{
    const ShadowedLightRecord* record = m_State != nullptr ? m_State->shadows.Find(light) : nullptr;
    if (record != nullptr && record->texture != nullptr)
        m_State->shadows.BindForDraw(*record, context);
    else
        ClearShadowKeywords(context);
}
