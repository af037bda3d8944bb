#include "Runtime/Camera/Culling/CameraCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Jobs/JobRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/PlaneGroup.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"

#include <algorithm>
#include <cmath>

EngineMessageId kOnPreCull("OnPreCull", kMessageScriptsMayReceive, nullptr);
EngineMessageId kOnWillRenderObject("OnWillRenderObject", kMessageScriptsMayReceive, nullptr);

namespace
{
constexpr int kMinNodesPerCullingJob = 256;
constexpr std::uint32_t kCulledFlag = RendererCullingScene::kPendingRemoval;
constexpr int kShadowsOnly = 3;

struct PreparedPlanes
{
    PlaneGroup groups[3];
    int paddedCount = 0;
};

// Each range writes the visible indices into its own slice of one output array.
struct CullingJob
{
    const RendererCullingScene* scene;
    const CullingParameters* parameters;
    PreparedPlanes planes;
    JobRange ranges[kMaxJobsPerRange];
    int counts[kMaxJobsPerRange];
    std::int32_t* output;
};

// Everything but the frustum: a live renderer on a culled-in layer, not only casting shadows,
// within its layer's cull distance.
bool NodePassesBeforePlanes(const RendererCullingScene& scene, const CullingParameters& parameters,
                            std::int32_t index)
{
    const RendererCullingScene::Node& node = scene.GetNode(index);
    if (node.renderer == nullptr || !IsRendererVisibleByMask(parameters.cullingMask, node.layer,
                                                             node.flags))
        return false;
    if (int(node.flags >> RendererCullingScene::kCastShadowsShift) == kShadowsOnly)
        return false;
    return IsWithinLayerCullDistance(parameters, node.layer, scene.GetBounds(index));
}

bool NodePasses(const RendererCullingScene& scene, const CullingParameters& parameters,
                const PreparedPlanes& planes, std::int32_t index)
{
    return NodePassesBeforePlanes(scene, parameters, index) &&
           IntersectAABBSoAPlanes(scene.GetBounds(index), planes.groups, planes.paddedCount);
}

// Four lanes of floats; the compiler maps them to the processor's vector registers.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

// Bit k set when boxes[k] of the four lies wholly behind one of the planes: the
// test of IntersectAABBPlanes, four boxes at a time, with the same operations in the same order.
unsigned BoxesOutsidePlanes(const AABB* boxes, const Plane* planes, int planeCount)
{
    Float4 cx, cy, cz, ex, ey, ez;
    for (int lane = 0; lane < 4; ++lane)
    {
        cx[lane] = boxes[lane].m_Center.x;
        cy[lane] = boxes[lane].m_Center.y;
        cz[lane] = boxes[lane].m_Center.z;
        ex[lane] = boxes[lane].m_Extent.x;
        ey[lane] = boxes[lane].m_Extent.y;
        ez[lane] = boxes[lane].m_Extent.z;
    }
    Int4 outside = {0, 0, 0, 0};
    for (int p = 0; p < planeCount; ++p)
    {
        const Vector3f& n = planes[p].m_Normal;
        const Float4 reach = std::fabs(n.x) * ex + std::fabs(n.y) * ey + std::fabs(n.z) * ez;
        const Float4 distance = n.x * cx + n.y * cy + n.z * cz + planes[p].m_Distance;
        outside |= (distance + reach) < 0.0f;
    }
    unsigned mask = 0;
    for (int lane = 0; lane < 4; ++lane)
        mask |= outside[lane] != 0 ? 1u << lane : 0u;
    return mask;
}

// The frustum test goes four boxes at a time (the bounds lie one after another); the other
// tests only for the boxes inside.
void CullRange(void* data, unsigned index)
{
    CullingJob& job = *static_cast<CullingJob*>(data);
    const RendererCullingScene& scene = *job.scene;
    const CullingParameters& parameters = *job.parameters;
    const JobRange& range = job.ranges[index];
    std::int32_t* out = job.output + range.start;
    int count = 0;
    const int end = range.start + range.count;
    int i = range.start;
    for (; i + 4 <= end; i += 4)
    {
        const unsigned outside =
            BoxesOutsidePlanes(&scene.GetBounds(i), parameters.planes, parameters.planeCount);
        for (int lane = 0; lane < 4; ++lane)
            if ((outside & (1u << lane)) == 0 && NodePassesBeforePlanes(scene, parameters, i + lane))
                out[count++] = i + lane;
    }
    for (; i < end; ++i)
        if (NodePasses(scene, parameters, job.planes, i))
            out[count++] = i;
    job.counts[index] = count;
}

void Prepare(const CullingParameters& parameters, PreparedPlanes& planes)
{
    planes.paddedCount = PlanesToSoA(parameters.planes, parameters.planeCount, planes.groups);
}

GameObject* GameObjectOf(BaseRenderer& renderer)
{
    auto* component = dynamic_cast<Velta::Component*>(&renderer);
    return component != nullptr ? component->GetGameObject() : nullptr;
}

void SendToCamera(Camera& camera, const EngineMessageId& message)
{
    MessageData data;
    if (camera.GetGameObject() != nullptr)
        camera.GetGameObject()->SendMessageToComponents(message, data);
}

// Marks what this camera sees; renderers that were not visible before are told.
void AfterCulling(SceneCullingOutput& output)
{
    for (int type = 0; type < kRendererTypeCount; ++type)
        for (BaseRenderer* renderer : output.visible[type])
            if (!renderer->IsVisibleBitSet())
                renderer->BecameVisible();
    for (BaseRenderer* renderer : output.willRenderObject)
    {
        MessageData data;
        if (GameObject* gameObject = GameObjectOf(*renderer))
            gameObject->SendMessageToComponents(kOnWillRenderObject, data);
    }
}
} // namespace

bool IsRendererVisibleByMask(std::uint32_t cullingMask, int layer, std::uint32_t flags)
{
    if ((cullingMask & (1u << (layer & 31))) == 0 || (flags & kCulledFlag) != 0)
        return false;
    // LOD groups: a renderer of a group is shown by the group's own selection.
    return true;
}

bool IsWithinLayerCullDistance(const CullingParameters& parameters, int layer, const AABB& box)
{
    const float distance = parameters.layerFarDistances[layer & 31];
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical:
        return distance == 0.0f ||
               SqrMagnitude(box.m_Center - parameters.position) <= distance * distance;
    case kLayerCullPlanar:
    {
        // The far plane moved to the layer's distance: the box must not lie wholly beyond it.
        const Plane& far = parameters.planes[5];
        const Plane layerFar(far.m_Normal, distance);
        return IntersectAABBPlanes(box, &layerFar, 1);
    }
    default:
        return true;
    }
}

bool IsBoxInsidePlanes(const CullingParameters& parameters, const AABB& box)
{
    return IntersectAABBPlanes(box, parameters.planes, parameters.planeCount);
}

void CullSceneNodes(const RendererCullingScene& scene, const CullingParameters& parameters,
                    std::vector<std::int32_t>& visible)
{
    CullingJob job;
    job.scene = &scene;
    job.parameters = &parameters;
    Prepare(parameters, job.planes);
    const int jobs =
        SplitRangeForJobs(job.ranges, int(scene.GetNodeCount()), kMinNodesPerCullingJob);
    const std::size_t first = visible.size();
    visible.resize(first + scene.GetNodeCount());
    job.output = visible.data() + first;
    JobFence fence;
    if (jobs > 0)
        ScheduleJobWithFence(fence, &CullRange, &job, jobs);
    CompleteJobFence(fence);
    std::int32_t* end = job.output;
    for (int j = 0; j < jobs; ++j)
    {
        const std::int32_t* slice = job.output + job.ranges[j].start;
        end = std::copy(slice, slice + job.counts[j], end);
    }
    visible.resize(std::size_t(end - visible.data()));
}

void CullSceneNodesSerially(const RendererCullingScene& scene, const CullingParameters& parameters,
                            std::vector<std::int32_t>& visible)
{
    PreparedPlanes planes;
    Prepare(parameters, planes);
    for (std::int32_t i = 0; i < std::int32_t(scene.GetNodeCount()); ++i)
        if (NodePasses(scene, parameters, planes, i))
            visible.push_back(i);
}

// The renderers made for this camera for this frame (canvases in camera and world mode) that it sees.
void CullIntermediateRenderers(const IntermediateRendererList& list, SceneCullingOutput& output)
{
    for (std::size_t i = 0; i < list.Size(); ++i)
    {
        const IntermediateRendererList::Node& node = list.NodeAt(i);
        const AABB& box = list.BoundsAt(i);
        if (IsRendererVisibleByMask(output.parameters.cullingMask, node.layer, node.flags) &&
            IsWithinLayerCullDistance(output.parameters, node.layer, box) && IsBoxInsidePlanes(output.parameters, box))
            output.visible[node.renderer->GetRendererType()].push_back(node.renderer);
    }
}

// The lights the camera sees (the main directional light first) for its render loop.
void CullCameraLights(const Camera& camera, SceneCullingOutput& output)
{
    LightCullingView view;
    view.planes = output.parameters.planes;
    view.planeCount = output.parameters.planeCount;
    view.cullingMask = output.parameters.cullingMask;
    view.shadowDistance = GetCurrentQualityLevelValue();
    view.nearClip = camera.GetNear();
    CullLights(view, output.lights);
}

void CullWithParameters(Camera& camera, const CullRequest& request, SceneCullingOutput& output)
{
    if (camera.IsCulling())
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.",
                          camera.GetInstanceID());
        return;
    }
    if (!camera.IsValidToRender())
        return;
    Camera* savedCamera = RenderManager::GetCurrentCamera();
    CameraStackRenderingState* savedStack = RenderManager::GetCurrentStackState();
    SendToCamera(camera, kOnPreCull);
    FireCameraScriptEvent(camera, CameraScriptEvent::kPreCull);
    const GameObject* gameObject = camera.GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if ((!active || !camera.GetEnabled()) && (request.flags & kCullEvenWhenDisabled) == 0)
        return;
    if (RenderManager::GetCurrentCamera() != savedCamera)
        RenderManager::SetCurrentCamera(savedCamera, savedStack);

    camera.SetIsCulling(true);
    output.renderingPath = camera.CalculateRenderingPath();
    CalculateCullingParameters(camera, output.parameters);
    UpdateCullingGroupsForCamera(camera, output.parameters);
    RendererCullingScene& scene = GetRendererCullingScene();
    GetRendererSceneManager().PrepareForCulling(scene);
    output.replacementShader =
        request.replacementShader != nullptr ? request.replacementShader : camera.GetReplacementShader();
    output.replacementTagId = request.replacementTagId;

    std::vector<std::int32_t> visible;
    scene.Lock();
    CullSceneNodes(scene, output.parameters, visible);
    for (std::int32_t index : visible)
    {
        const RendererCullingScene::Node& node = scene.GetNode(index);
        BaseRenderer* renderer = node.renderer;
        output.visible[renderer->GetRendererType()].push_back(renderer);
        if ((node.flags & RendererCullingScene::kWantsWillRenderObject) != 0)
            output.willRenderObject.push_back(renderer);
    }
    scene.Unlock();
    // The renderers made for this frame only: the scene's, then those meant for this camera.
    CullIntermediateRenderers(GetSceneIntermediateRenderers(), output);
    CullIntermediateRenderers(camera.GetIntermediateRenderers(), output);
    if ((request.flags & kCullLightsAndShadows) != 0)
        CullCameraLights(camera, output);
    AfterCulling(output);
    for (int type = 0; type < kRendererTypeCount; ++type)
        scene.RunVisibilityCallbacks(type, output.visible[type].data(),
                                     int(output.visible[type].size()), &camera,
                                     camera.GetWorldToCameraMatrix());
    output.culled = true;
    camera.SetIsCulling(false);
}

void CullCamera(Camera& camera, Shader* replacement, std::int32_t replacementTagId,
                SceneCullingOutput& output)
{
    CullRequest request;
    request.camera = &camera;
    request.flags = kCullEvenWhenDisabled | kCullLightsAndShadows |
                    (camera.GetOcclusionCulling() ? kCullUseOcclusion : 0u);
    request.replacementShader = replacement;
    request.replacementTagId = replacementTagId;
    CullWithParameters(camera, request, output);
}
