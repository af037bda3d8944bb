#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"
#include "Runtime/Camera/RenderLoops/ForwardLightSet.h"
#include "Runtime/Camera/RenderLoops/ForwardMainLightShadows.h"
#include "Runtime/Camera/RenderLoops/OpaquePassKey.h"
#include "Runtime/Camera/RenderLoops/StereoRender.h"
#include "Runtime/Camera/RenderLoops/VertexLitLights.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/ForwardBaseLights.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint32_t kDrawChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor) |
    (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1) |
    (1u << kVertexChannelTangent);

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool PassEnabled(const ShaderPass& pass, const SharedMaterialData& material, bool vertexLit,
                 bool lightmapped, bool hasAdditionalLights)
{
    const int mode = pass.lightMode;
    if (vertexLit)
    {
        if (mode > kLightModeVertexLMRGBM)
            return false;
        if (mode == kLightModeVertex && lightmapped)
            return false;
        if ((mode == kLightModeVertexLM || mode == kLightModeVertexLMRGBM) && !lightmapped)
            return false;
        if (mode == kLightModeVertexLMRGBM)
            return false;
    }
    else
    {
        if (mode != kLightModeAlways && mode != kLightModeForwardBase &&
            mode != kLightModeForwardAdd)
            return false;
        if (mode == kLightModeForwardAdd && !hasAdditionalLights)
            return false;
    }
    for (std::int32_t disabled : material.disabledPasses)
        if (disabled == mode)
            return false;
    return true;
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

template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The shared middle of both orders: first pass, sub-mesh ranges, the distance bucket, lightmaps,
// shader, batch key and pass.
int CompareStateGroups(const ForwardPassSortKey& a, const ForwardPassSortKey& b,
                       bool distanceBuckets)
{
    if (a.firstPass != b.firstPass)
        return a.firstPass ? -1 : 1;
    if (a.hasRanges && b.hasRanges)
    {
        if (int c = Compare(a.batchKey, b.batchKey))
            return c;
        if (int c = Compare(std::int32_t(a.meshId), std::int32_t(b.meshId)))
            return c;
        if (int c = Compare(a.firstSubMesh, b.firstSubMesh))
            return c;
    }
    else if (a.hasRanges != b.hasRanges)
    {
        return a.hasRanges ? -1 : 1;
    }
    else if (distanceBuckets)
    {
        if (int c = Compare(a.distanceBucket, b.distanceBucket))
            return c;
    }
    if (int c = Compare(a.lightmapIndices, b.lightmapIndices))
        return c;
    if (int c = Compare(a.shaderId, b.shaderId))
        return c;
    if (int c = Compare(a.batchKey, b.batchKey))
        return c;
    return Compare(a.passIndex, b.passIndex);
}
} // namespace

int CompareDrawKeys(const DrawKey& a, const DrawKey& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass || a.shader != b.shader)
        return 4;
    if (((a.flags ^ b.flags) & (1u << 15)) != 0)
        return 5;
    if (((a.flags ^ b.flags) & (1u << 18)) != 0)
        return 6;
    if (a.flags != b.flags)
        return 1;
    if (a.lightmapIndices != b.lightmapIndices)
        return 15;
    return 0;
}

ForwardPassSortKey MakeForwardPassSortKey(const PassOrderInputs& in,
                                          const ForwardPassRecord& record)
{
    const RenderQueueEntry& entry = (*in.entries)[std::size_t(record.entryIndex)];
    const QueuedRenderNode& node = in.nodes->GetNode(entry.nodeIndex);
    ForwardPassSortKey key;
    key.sortingKey = entry.sortingKey;
    key.renderQueue = entry.renderQueue;
    key.firstPass = (record.flags & ForwardPassRecord::kFirstPass) != 0;
    key.hasRanges = node.block.staticBatchSubMeshCount != 0;
    key.batchKey = entry.batchKey;
    key.meshId = node.meshId;
    key.firstSubMesh = node.block.staticBatchFirstSubMesh;
    // Sign and seven exponent bits of the distance; nearer (larger sort distance) first.
    key.distanceBucket = FloatBits(-entry.sortDistance) >> 24;
    key.lightmapIndices =
        node.block.lightmapIndex | (std::uint32_t(node.block.dynamicLightmapIndex) << 16);
    key.shaderId = entry.shader != nullptr ? entry.shader->GetInstanceID() : 0;
    key.passIndex = record.PassIndex();
    key.meshKey = entry.meshKey;
    key.sortDistance = entry.sortDistance;
    key.sortIndex = node.sortIndex;
    key.sortingGroupKey = entry.sortingGroupKey;
    key.nodeIndex = entry.nodeIndex;
    key.materialIndex = entry.materialIndex;
    key.entryIndex = record.entryIndex;
    return key;
}

bool OpaqueKeyLess(const ForwardPassSortKey& a, const ForwardPassSortKey& b, bool sortByDistance)
{
    if (int c = Compare(a.sortingKey, b.sortingKey))
        return c < 0;
    if (int c = Compare(a.renderQueue, b.renderQueue))
        return c < 0;
    if (int c = CompareStateGroups(a, b, sortByDistance))
        return c < 0;
    if (a.meshKey != b.meshKey)
        return a.meshKey > b.meshKey;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (a.sortIndex != b.sortIndex)
        return a.sortIndex > b.sortIndex;
    return a.entryIndex < b.entryIndex;
}

bool TransparentKeyLess(const ForwardPassSortKey& a, const ForwardPassSortKey& b,
                        bool sortByDistance)
{
    if (int c = Compare(a.sortingKey, b.sortingKey))
        return c < 0;
    if (int c = Compare(a.renderQueue, b.renderQueue))
        return c < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance < b.sortDistance;
    const bool grouped = (a.sortingGroupKey >> 12) != 0xFFFFFu || (b.sortingGroupKey >> 12) != 0xFFFFFu;
    if (grouped && a.sortingGroupKey != b.sortingGroupKey)
        return a.sortingGroupKey < b.sortingGroupKey;
    if (a.sortIndex != b.sortIndex)
        return a.sortIndex < b.sortIndex;
    if (a.nodeIndex == b.nodeIndex && a.batchKey != b.batchKey && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex;
    if (int c = CompareStateGroups(a, b, sortByDistance))
        return c < 0;
    return a.entryIndex < b.entryIndex;
}

bool OpaquePassLess(const PassOrderInputs& in, const ForwardPassRecord& a,
                    const ForwardPassRecord& b)
{
    return OpaqueKeyLess(MakeForwardPassSortKey(in, a), MakeForwardPassSortKey(in, b),
                         in.sortByDistance);
}

bool TransparentPassLess(const PassOrderInputs& in, const ForwardPassRecord& a,
                         const ForwardPassRecord& b)
{
    return TransparentKeyLess(MakeForwardPassSortKey(in, a), MakeForwardPassSortKey(in, b),
                              in.sortByDistance);
}

void SortForwardPasses(const PassOrderInputs& in, bool opaque,
                       std::vector<ForwardPassRecord>& passes)
{
    struct SortJob
    {
        const PassOrderInputs* in;
        bool opaque;
        std::vector<ForwardPassRecord>* passes;
    } job{&in, opaque, &passes};
    JobFence fence;
    ScheduleJob(
        fence,
        [](void* data)
        {
            SortJob& sortJob = *static_cast<SortJob*>(data);
            std::vector<ForwardPassRecord>& records = *sortJob.passes;
            // The keys are gathered once so that comparisons read one flat array.
            std::vector<ForwardPassSortKey> keys;
            keys.reserve(records.size());
            for (std::size_t i = 0; i < records.size(); ++i)
            {
                keys.push_back(MakeForwardPassSortKey(*sortJob.in, records[i]));
                keys.back().recordIndex = std::uint32_t(i);
            }
            const bool byDistance = sortJob.in->sortByDistance;
            std::vector<ForwardPassRecord> sorted;
            sorted.reserve(records.size());
            if (sortJob.opaque)
            {
                std::vector<OpaquePassKey> packed;
                packed.reserve(keys.size());
                for (const ForwardPassSortKey& key : keys)
                    packed.push_back(OpaquePassKey::Of(key, byDistance));
                std::sort(packed.begin(), packed.end());
                for (const OpaquePassKey& key : packed)
                    sorted.push_back(records[std::size_t(key.recordIndex)]);
            }
            else
            {
                std::sort(keys.begin(), keys.end(),
                          [byDistance](const ForwardPassSortKey& a, const ForwardPassSortKey& b)
                          { return TransparentKeyLess(a, b, byDistance); });
                for (const ForwardPassSortKey& key : keys)
                    sorted.push_back(records[std::size_t(key.recordIndex)]);
            }
            records.swap(sorted);
        },
        &job);
    CompleteJobFence(fence);
}

void CollectForwardPasses(const RenderLoopContext& context,
                          const std::vector<RenderQueueEntry>& queue, bool vertexLit,
                          std::vector<ForwardPassRecord>& passes,
                          const ForwardAdditionalLights* additional)
{
    passes.clear();
    for (std::size_t i = 0; i < queue.size(); ++i)
    {
        const RenderQueueEntry& entry = queue[i];
        const SubShader* subShader = EntrySubShader(entry);
        const QueuedRenderNode& node = context.nodeQueue->GetNode(entry.nodeIndex);
        const RenderNodeMaterial& material = node.materials[entry.materialIndex];
        if (subShader == nullptr || material.data == nullptr)
            continue;
        const bool lightmapped = node.block.lightmapIndex < 0xFFFE;
        const bool addLights =
            !vertexLit && additional != nullptr && additional->Any(entry.nodeIndex);
        const std::size_t first = passes.size();
        for (std::size_t p = 0; p < subShader->passes.size(); ++p)
        {
            ShaderPass* pass = subShader->passes[p];
            if (!PassEnabled(*pass, *material.data, vertexLit, lightmapped, addLights))
                continue;
            ForwardPassRecord record;
            record.pass = pass;
            record.entryIndex = std::int32_t(i);
            record.flags = (std::uint32_t(p) & ForwardPassRecord::kPassIndexMask) |
                           (std::uint32_t(pass->lightMode & 0xFF) << ForwardPassRecord::kLightModeShift);
            if (lightmapped)
                record.flags |= ForwardPassRecord::kBakedLighting;
            passes.push_back(record);
        }
        if (passes.size() > first)
            passes[first].flags |= ForwardPassRecord::kFirstPass;
        if (passes.size() > first + 1)
            for (std::size_t r = first; r < passes.size(); ++r)
                passes[r].flags |= ForwardPassRecord::kMultiplePasses;
    }
}

namespace
{
// Instancing needs the device's support, a material that enables it, a pass with an instanced
// variant and a node that hands out its mesh range.
bool WantsInstancing(const SharedMaterialData& material, const ShaderPass& pass,
                     const QueuedRenderNode& node)
{
    return material.Has(SharedMaterialData::kInstancingEnabled) && pass.hasInstancingVariant &&
           node.drawRange != nullptr;
}

// Applies the pass, with its instanced variant when wanted and usable: the layout then holds
// the pass's arrays (and the material's values as their defaults), else it is empty.
std::int32_t ApplyForwardPass(const SharedMaterialData& material, PassContext& local,
                              const RenderQueueEntry& entry, const ForwardPassRecord& record,
                              bool wantsInstancing, InstancingLayout& layout,
                              const QueuedRenderNode& node)
{
    layout.Reset();
    Chromaform::SubProgram* selected[PassState::kStageCount] = {};
    if (wantsInstancing)
    {
        local.keywords.Enable(kKeywordInstancingOn);
        const std::int32_t channels = Material::ApplyPassWithSharedData(
            material, local, entry.shader, *record.pass, record.PassIndex(), 0, selected);
        local.keywords.Disable(kKeywordInstancingOn);
        if (channels >= 0)
        {
            BuildInstancingLayout(selected, layout);
            layout.SetDefaults(&material.sheet);
            if (layout.MaxInstances() > 0 &&
                (node.customProperties == nullptr ||
                 layout.IsPropertyBlockCompatible(*node.customProperties)))
                return channels;
        }
        layout.Reset();
    }
    return Material::ApplyPassWithSharedData(material, local, entry.shader, *record.pass,
                                             record.PassIndex(), 0, nullptr);
}

const QualitySetting* CurrentQualityLevel()
{
    const QualitySettings* qualities = GetQualitySettings();
    return qualities != nullptr && qualities->GetLevelCount() > 0 ? &qualities->GetCurrent() : nullptr;
}

// The render's light lists when the loop draws the render's own nodes; null otherwise (the
// lists are then built for the loop's nodes).
const ObjectLightLists* SceneLightLists(const RenderLoopContext& context,
                                        const SceneCullingOutput& culling)
{
    const SharedRendererScene* scene = culling.GetSharedRendererScene();
    return scene != nullptr && &scene->nodeQueue == context.nodeQueue ? &scene->objectLightLists
                                                                       : nullptr;
}

// A forward add pass draws the node once per additional per-pixel light, that light set up
// and its shadow map bound, never batched.
void DrawForwardAddPass(const ForwardAdditionalLights& additional,
                        const ForwardMainLightShadows& shadows, const SharedMaterialData& material,
                        PassContext& local, const RenderQueueEntry& entry,
                        const ForwardPassRecord& record, InstancingLayout& instancing,
                        const QueuedRenderNode& node, DrawBatcher& batcher)
{
    std::vector<const ActiveLight*> lights;
    std::vector<float> fades;
    additional.LightsOf(entry.nodeIndex, lights, &fades);
    for (std::size_t i = 0; i < lights.size(); ++i)
    {
        const ActiveLight* light = lights[i];
        SetupForwardAddLight(*light, local, fades[i]);
        shadows.BindForAddLight(*light, ReceivesShadows(node), local);
        if (ApplyForwardPass(material, local, entry, record, false, instancing, node) < 0)
            continue;
        batcher.PassApplied();
        batcher.DrawImmediate(entry.nodeIndex, entry.subMeshIndex, kDrawChannels);
    }
    ClearForwardAddLight(local);
}

// Each entry's light set: a vertex-lit render's only holds its vertex lights.
std::vector<ForwardLightSet> BuildEntryLightSets(const ForwardAdditionalLights& additional,
                                                 const RenderNodeQueue& nodes,
                                                 const std::vector<RenderQueueEntry>& queue,
                                                 bool vertexLit)
{
    std::vector<ForwardLightSet> sets(queue.size());
    const RenderSettings* settings = GetRenderSettingsInstance();
    const SphericalHarmonicsL2* ambient =
        settings != nullptr ? &settings->GetDerivedAmbientProbe() : nullptr;
    for (std::size_t i = 0; i < queue.size(); ++i)
        if (vertexLit)
            BuildVertexLitLightSet(additional, queue[i].nodeIndex, sets[i]);
        else
            BuildForwardLightSet(additional, queue[i].nodeIndex,
                                 nodes.GetNode(queue[i].nodeIndex).transform.worldBounds.m_Center,
                                 ambient, sets[i]);
    return sets;
}

bool IsVertexLitMode(int lightMode)
{
    return lightMode == kLightModeVertex || lightMode == kLightModeVertexLM ||
           lightMode == kLightModeVertexLMRGBM;
}

const SharedLightData* MainLightData(const ActiveLights& lights)
{
    return lights.hasMainLight && !lights.lights.empty() ? &LightDataOf(lights.lights.front()) : nullptr;
}

// A forward base pass shades with the object's own main light; only the render's main light
// has the loop's shadow map.
void SetupForwardBaseLights(const ForwardLightSet& set, const ActiveLights& lights,
                            const ForwardMainLightShadows& shadows, bool receives,
                            ForwardBaseLightState& state, PassContext& context)
{
    const bool renderMainLight =
        set.mainLight != nullptr && lights.hasMainLight && set.mainLight == &lights.lights.front();
    shadows.BindForPass(kLightModeForwardBase, receives && renderMainLight, context);
    SetupForwardBaseMainLight(set.mainLight != nullptr ? &LightDataOf(*set.mainLight) : nullptr,
                              context);
    state.Set(set, context);
}

// The opaque queue of a forward camera renders the main light's shadow map first; the
// deferred loop's forward leftovers (extra flag 128) come after the deferred shadows, and
// vertex-lit renders take no shadows.
bool RendersShadows(bool opaque, std::uint32_t extraFlags, bool vertexLit)
{
    return opaque && (extraFlags & 128u) == 0 && !vertexLit;
}
} // namespace

void RenderForwardQueue(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                        SceneCullingOutput& culling, bool opaque, std::uint32_t jobFlags,
                        bool clearTarget, std::uint32_t extraFlags)
{
    Camera& camera = *context.camera;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const bool vertexLit = culling.renderingPath == kRenderingPathVertexLit;
    static const std::vector<RenderQueueEntry> kNoReceivers;
    const QualitySetting* quality = CurrentQualityLevel();
    const ForwardAdditionalLights additional(*context.nodeQueue, culling.lights,
                                             SceneLightLists(context, culling),
                                             vertexLit || quality == nullptr ? 0 : quality->pixelLightCount);
    const ForwardMainLightShadows shadows(
        context, RendersShadows(opaque, extraFlags, vertexLit) ? queue : kNoReceivers, culling, quality,
        &additional);
    std::vector<ForwardPassRecord> passes;
    CollectForwardPasses(context, queue, vertexLit, passes, &additional);
    const std::vector<ForwardLightSet> lightSets =
        BuildEntryLightSets(additional, *context.nodeQueue, queue, vertexLit);
    PassOrderInputs order{&queue, context.nodeQueue, context.sort.sortMode == kTransparencySortPerspective};
    SortForwardPasses(order, opaque, passes);

    device->StoreViewMatrix(camera.GetWorldToCameraMatrix());
    if (clearTarget)
        ClearCameraTarget(camera, false);
    if (opaque && (extraFlags & 128u) == 0)
        DrawStereoOcclusionMesh(camera.GetNormalizedViewportRect());
    InvokeLoopCameraEvent(context, opaque ? kCameraEventBeforeForwardOpaque
                                           : kCameraEventBeforeForwardAlpha);

    PassContext* global = PassContext::GetGlobal();
    PassContext local;
    if (global != nullptr)
        PassContext::CopyFrom(local, *global);
    if (!vertexLit)
        SetupForwardBaseMainLight(MainLightData(culling.lights), local);
    DrawBatcher batcher(*context.nodeQueue, (jobFlags & 1) == 0);
    InstancingLayout instancing;
    const bool deviceInstances = GetGraphicsCaps().hasInstancing;
    DrawKey previous;
    const ForwardLightSet* previousLights = nullptr;
    ForwardBaseLightState baseLights;
    bool havePrevious = false;
    bool previousWantsInstancing = false;
    for (const ForwardPassRecord& record : passes)
    {
        const RenderQueueEntry& entry = queue[std::size_t(record.entryIndex)];
        const QueuedRenderNode& node = context.nodeQueue->GetNode(entry.nodeIndex);
        const SharedMaterialData* material = node.materials[entry.materialIndex].data;
        DrawKey key;
        key.material = material;
        key.shader = entry.shader;
        key.pass = record.pass;
        const bool receives = shadows.Rendered() && ReceivesShadows(node);
        key.flags = (std::uint32_t(std::max<std::int16_t>(entry.subShaderIndex, 0)) & 0x7FFFu) |
                    ((node.transform.transformType & 4u) != 0 ? (1u << 15) : 0u) |
                    (receives ? (1u << 18) : 0u);
        key.lightmapIndices = node.block.lightmapIndex |
                              (std::uint32_t(node.block.dynamicLightmapIndex) << 16);
        const ForwardLightSet& lights = lightSets[std::size_t(record.entryIndex)];
        const bool forwardAdd = record.LightMode() == kLightModeForwardAdd;
        if (forwardAdd)
        {
            batcher.Flush();
            baseLights.Clear(local);
            batcher.SetInstancing(nullptr);
            DrawForwardAddPass(additional, shadows, *material, local, entry, record, instancing,
                               node, batcher);
            // The add pass left its light in the main light's constants and keywords; the next
            // base draw sets its own main light again, as havePrevious is cleared.
            havePrevious = false;
            continue;
        }
        const bool wantsInstancing = deviceInstances && WantsInstancing(*material, *record.pass, node);
        if (!havePrevious || CompareDrawKeys(previous, key) != 0 ||
            !ForwardLightSetsEqual(*previousLights, lights) ||
            wantsInstancing != previousWantsInstancing || batcher.BlockValuesApplied() ||
            !batcher.CanJoin(entry.nodeIndex, entry.subMeshIndex))
        {
            batcher.Flush();
            if (record.LightMode() == kLightModeForwardBase)
            {
                SetupForwardBaseLights(lights, culling.lights, shadows, receives, baseLights, local);
            }
            else
            {
                shadows.BindForPass(record.LightMode(), receives, local);
                baseLights.Clear(local);
                if (IsVertexLitMode(record.LightMode()))
                    SetupVertexLitLights(lights.vertexLitLights.data(),
                                         int(lights.vertexLitLights.size()),
                                         camera.GetWorldToCameraMatrix(), local);
            }
            if (ApplyForwardPass(*material, local, entry, record, wantsInstancing, instancing,
                                 node) < 0)
            {
                havePrevious = false;
                batcher.SetInstancing(nullptr);
                continue;
            }
            batcher.SetInstancing(instancing.MaxInstances() > 0 ? &instancing : nullptr);
            batcher.PassApplied();
            previous = key;
            previousLights = &lights;
            previousWantsInstancing = wantsInstancing;
            havePrevious = true;
        }
        batcher.Add(entry.nodeIndex, entry.subMeshIndex, kDrawChannels);
    }
    batcher.Flush();
    ClearForwardAddLight(local);
    baseLights.Clear(local);
    device->StoreViewMatrix(camera.GetWorldToCameraMatrix());
    InvokeLoopCameraEvent(context, opaque ? kCameraEventAfterForwardOpaque
                                           : kCameraEventAfterForwardAlpha);
}
