#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Camera/Culling/ObjectLightLists.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

class Shader;

// A sorting group's bounds and key as one render's snapshot keeps them.
struct SortingGroupSnapshot
{
    AABB bounds;
    std::uint32_t sortingKey = 0;
};

// The per-render copy of the visible scene that the render loops and their jobs read instead of
// the live objects.
class SharedRendererScene : public ThreadSharedObject
{
public:
    SharedRendererScene();

    RenderNodeQueue nodeQueue;
    // Nodes of the renderers that command buffers draw at camera events.
    RenderNodeQueue commandBufferNodeQueue;
    ActiveLights lights;
    JobFence objectLightListsFence;
    ObjectLightLists objectLightLists;
    std::vector<SortingGroupSnapshot> sortingGroups;

protected:
    ~SharedRendererScene() override;
};

// Bits of a culling request.
enum CullRequestFlags : std::uint32_t
{
    kCullEvenWhenDisabled = 1u << 0,
    kCullUseOcclusion = 1u << 1,
    kCullLightsAndShadows = 1u << 2,
    kCullStereoCombined = 1u << 3,
};

struct CullRequest
{
    Camera* camera = nullptr;
    std::uint32_t flags = 0;
    Shader* replacementShader = nullptr;
    std::int32_t replacementTagId = 0;
};

// One camera render's culling results: the visible renderers per renderer type, those that
// asked for "OnWillRenderObject", the visible lights and the snapshot built from them.
class SceneCullingOutput
{
public:
    SceneCullingOutput();
    ~SceneCullingOutput();
    SceneCullingOutput(const SceneCullingOutput&) = delete;
    SceneCullingOutput& operator=(const SceneCullingOutput&) = delete;

    // Builds the snapshot on the first call; later calls return it (no reference taken).
    SharedRendererScene& BuildSharedRendererScene();
    SharedRendererScene* GetSharedRendererScene() const { return m_Shared; }
    // Waits for every job still running on this output.
    void ReleaseJobResults();

    // Every visible renderer, in scene order, across all types.
    std::vector<BaseRenderer*> AllVisible() const;
    std::size_t VisibleCount() const;

    CullingParameters parameters;
    std::vector<BaseRenderer*> visible[kRendererTypeCount];
    std::vector<BaseRenderer*> willRenderObject;
    ActiveLights lights;
    JobFence sceneCullingFence;
    Shader* replacementShader = nullptr;
    std::int32_t replacementTagId = 0;
    std::int32_t renderingPath = 1;
    bool culled = false;

private:
    SharedRendererScene* m_Shared = nullptr;
};
