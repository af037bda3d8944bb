#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

class Camera;
class RenderNodeQueue;
class SceneCullingOutput;
class Shader;
class SharedRendererScene;
struct CameraRenderLoopState;

// Render queues up to this one are drawn as opaque.
inline constexpr int kLastOpaqueRenderQueue = 2500;

enum TransparencySortMode : std::int32_t
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3,
};

// One visible (renderer, material) pair of a render, in the opaque or the transparent queue.
struct RenderQueueEntry
{
    Shader* shader = nullptr;
    // Bits 20-31 the material's batching id, bits 0-19 the node's lighting key.
    std::uint32_t batchKey = 0;
    std::uint32_t nodeIndex = 0;
    std::uint16_t renderQueue = 0;
    std::uint16_t subMeshIndex = 0;
    // The replacement sub-shader; -1 without replacement.
    std::int16_t subShaderIndex = -1;
    std::uint16_t materialIndex = 0;
    // Larger is nearer the viewer.
    float sortDistance = 0;
    float viewDepth = 0;
    // The node's mesh id (low 16 bits) above the sub-mesh index.
    std::uint32_t meshKey = 0;
    std::uint32_t sortingKey = 0;
    std::uint32_t sortingGroupKey = 0;
};

// How a render sorts by distance.
struct RenderSortParameters
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Rectf cameraPixelRect;
    Vector3f cameraPosition;
    Vector3f sortAxis{0, 0, 1};
    std::int32_t sortMode = kTransparencySortPerspective;
    bool skipCustomNodes = false;
    bool hasReplacement = false;
};

// What the render loops of one camera render read: the snapshot of the culled scene, the sort
// parameters and the two queues. Jobs hold references; it dies with the last one.
class RenderLoopContext : public ThreadSharedObject
{
public:
    RenderLoopContext();

    Camera* camera = nullptr;
    RenderSortParameters sort;
    std::int32_t stackTargetType = 0;
    SharedRendererScene* scene = nullptr;
    RenderNodeQueue* nodeQueue = nullptr;
    // Where the command buffers run at the loops' camera events put their renderer nodes.
    RenderNodeQueue* commandBufferNodeQueue = nullptr;
    std::vector<RenderQueueEntry> opaque;
    std::vector<RenderQueueEntry> transparent;
    CameraRenderLoopState* state = nullptr;

protected:
    ~RenderLoopContext() override;
};

// Made by the camera after culling, with one reference on the snapshot; stored in the state.
RenderLoopContext* PrepareRenderLoopContext(Camera& camera, SharedRendererScene& scene,
                                            CameraRenderLoopState& state);
// Drops the state's context.
void ReleaseRenderLoopContext(CameraRenderLoopState& state);

// Sort mode and axis from the graphics settings or the camera; mode 0 becomes 2 for an
// orthographic camera, else 1.
void SetupSortParameters(RenderLoopContext& context, bool skipCustomNodes, bool hasReplacement);
// The entry's sort distance (larger is nearer) and view depth for a bounds centre.
void ComputeSortDistances(const RenderSortParameters& sort, const Vector3f& centre, float bias,
                          float& sortDistance, float& viewDepth);
// Splits the snapshot's nodes into the opaque and transparent queues: shadows-only nodes drop
// out, every material gives one entry, queue 2500 and below is opaque.
void BuildRenderQueues(RenderLoopContext& context, const SceneCullingOutput& culling);

// Loads the camera's projection and view on the device.
void ApplyCameraMatricesToDevice(const Camera& camera);

// The driver of one camera render: queues, then the opaque loop of the rendering path, the
// skybox, motion vectors and the transparent forward loop. Rendering path 2 and 3 run the
// deferred loops when one is installed, else the forward loop.
void RunCameraRenderLoop(CameraRenderLoopState& state, int renderingPath,
                         SceneCullingOutput& culling, bool skipCustomNodes);

// A rendering path's opaque loop installed by the code that provides it (the deferred paths):
// it draws the queue and appends what it cannot draw to the leftovers, which the forward loop
// then draws.
using OpaqueRenderLoopFunction = void (*)(RenderLoopContext& context,
                                          std::vector<RenderQueueEntry>& queue,
                                          SceneCullingOutput& culling,
                                          std::vector<RenderQueueEntry>& leftovers);
void SetOpaqueRenderLoop(int renderingPath, OpaqueRenderLoopFunction function);
