#pragma once

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredLightRender.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Shadows/ShadowCullData.h"

#include <cstdint>
#include <optional>
#include <vector>

class Material;
class Mesh;
class RenderNodeQueue;
class RenderTexture;
class SceneCullingOutput;
class ShaderPass;
class ShadowCasterDrawer;
class ShadowJobSource;
class SharedMaterialData;
class SubShader;
struct DeferredReflectionScene;
struct GraphicsCaps;
struct LayerStencilTable;
struct PassContext;
struct QualitySetting;
struct QueuedRenderNode;
struct RenderSurfaceBase;

// The light mode of the passes that fill the G-buffer.
inline constexpr int kLightModeDeferredGBuffer = 10;

// The colour formats of the three G-buffer targets (albedo and occlusion, specular and
// smoothness, normals). The lighting goes into the camera's own target.
struct GBufferFormats
{
    std::int32_t color[3];
};
GBufferFormats ChooseGBufferFormats(const GraphicsCaps& caps);
// Four simultaneous targets and the formats of the G-buffer.
bool DeferredShadingAvailable(const GraphicsCaps& caps);

// The index of the sub-shader's first pass of the light mode that the material leaves on; -1
// without one.
int FindPassOfLightMode(const SubShader& subShader, const SharedMaterialData& material, int lightMode);
int FindDeferredPass(const SubShader& subShader, const SharedMaterialData& material);
// The sub-shader an entry draws with (its replacement or the shader's active one); null without.
const SubShader* QueueEntrySubShader(const RenderQueueEntry& entry);

// One G-buffer draw: the entry of the queue and the pass.
struct DeferredDraw
{
    ShaderPass* pass = nullptr;
    std::int32_t passIndex = 0;
    std::int32_t entryIndex = 0;
};
// Entries with a G-buffer pass become draws; the others are left to the forward loop.
void SplitDeferredQueue(const RenderNodeQueue& nodes, const std::vector<RenderQueueEntry>& queue,
                        std::vector<DeferredDraw>& draws, std::vector<RenderQueueEntry>& leftovers);

// The three G-buffer targets of one render, from the temporary pool.
struct DeferredGBuffer
{
    RenderTexture* targets[3] = {};
    bool Acquire(int width, int height, const GBufferFormats& formats);
    void Release();
    // Binds the three targets and the camera's colour and depth surfaces as the fourth target
    // and the depth-stencil.
    bool Bind(RenderSurfaceBase* lightTarget, RenderSurfaceBase* depth) const;
    // Sets "_CameraGBufferTexture0" to "_CameraGBufferTexture2" on the context's values.
    void SetAsTextures(PassContext& context) const;
};

// What the deferred loops read besides the render: the light materials of deferred shading
// and of the light pre-pass, reflections, and, optionally, how lights get shadows
// (a drawer and a job source together replace the frame's own casters).
struct DeferredShadingSettings
{
    Material* lightMaterial = nullptr;
    Material* prePassLightMaterial = nullptr;
    // Reflections over the lit G-buffer, when both are given.
    Material* reflectionsMaterial = nullptr;
    const DeferredReflectionScene* reflections = nullptr;
    ShadowCasterDrawer* casterDrawer = nullptr;
    ShadowJobSource* shadowJobs = nullptr;
    std::int32_t qualityShadows = 0;
    float shadowDistance = 0.0f;
};
// Also installs each deferred path's loop when its light material is given (and removes it
// otherwise, so that the path renders forward).
void SetDeferredShadingSettings(const DeferredShadingSettings& settings);
const DeferredShadingSettings& GetDeferredShadingSettings();

// The stencil reference of a node's G-buffer draws.
std::uint8_t GBufferNodeStencilReference(const QueuedRenderNode& node, const Matrix4x4f& worldToCamera,
                                         float shadowDistance, const LayerStencilTable& layers);

// One camera's deferred render: its nodes, camera values and visible lights. The camera's
// target (colour and depth-stencil) is bound and cleared by the caller.
struct DeferredShadingFrame
{
    const RenderNodeQueue* nodes = nullptr;
    DeferredLightCamera camera;
    const ActiveLights* lights = nullptr;
    // With both (and shadows in the quality level) the frame's nodes cast the lights' shadows.
    std::optional<ShadowCameraData> shadowCamera;
    const QualitySetting* quality = nullptr;
    // The camera's, for the stereo device's mask of what its lenses hide.
    Rectf normalizedViewport{0, 0, 1, 1};
};
// Draws the G-buffer passes of the queue and lights them into the bound target, leaving the
// entries without a G-buffer pass to the leftovers; false (the whole queue left over, logged
// once) when the device, the G-buffer or the light material is missing.
bool RenderDeferredShading(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                           std::vector<RenderQueueEntry>& leftovers);

// A texture of a render loop set by name on the pass values of its draws.
struct DeferredTextureBinding
{
    const char* name;
    RenderTexture* texture;
};
void BindDeferredTextures(PassContext& context, const DeferredTextureBinding* textures, int count);
// Draws the passes in order, batching nodes that share material and pass; with layers, each
// node writes its G-buffer stencil reference.
void DrawDeferredPasses(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                        const std::vector<DeferredDraw>& draws, const LayerStencilTable* layers,
                        const DeferredTextureBinding* textures, int textureCount);
// Draws every visible light of the frame (additional lights, then the main one) with the light
// material into the bound target.
void DrawDeferredLights(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                        const LayerStencilTable& layers, Material* lightMaterial,
                        const DeferredTextureBinding* textures, int textureCount);

// The frame of a camera render: its nodes, matrices, clip planes, HDR setting and lights.
DeferredShadingFrame MakeDeferredShadingFrame(const RenderLoopContext& context, const SceneCullingOutput& culling);

// A deferred loop's body over a frame (RenderDeferredShading, RenderLightPrePass).
using DeferredFrameRenderer = bool (*)(const DeferredShadingFrame& frame, const std::vector<RenderQueueEntry>& queue,
                                       std::vector<RenderQueueEntry>& leftovers);
// Clears the camera's target and renders the context's frame; without a camera or nodes the
// whole queue is left over.
void RunDeferredLoop(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue, SceneCullingOutput& culling,
                     std::vector<RenderQueueEntry>& leftovers, DeferredFrameRenderer render);

// The opaque loop of the deferred rendering path: clears the camera's target and renders the
// frame of the context.
void RenderDeferredShadingLoop(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                               SceneCullingOutput& culling, std::vector<RenderQueueEntry>& leftovers);
