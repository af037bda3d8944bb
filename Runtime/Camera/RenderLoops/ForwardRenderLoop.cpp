#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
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

// The shared head of both orders: sub-mesh ranges first, then the distance bucket, lightmaps,
// shader, batch key and pass.
int CompareStateGroups(const PassOrderInputs& in, const ForwardPassRecord& a,
                       const ForwardPassRecord& b, bool distanceBuckets)
{
    const RenderQueueEntry& ea = (*in.entries)[std::size_t(a.entryIndex)];
    const RenderQueueEntry& eb = (*in.entries)[std::size_t(b.entryIndex)];
    const QueuedRenderNode& na = in.nodes->GetNode(ea.nodeIndex);
    const QueuedRenderNode& nb = in.nodes->GetNode(eb.nodeIndex);
    const bool aFirst = (a.flags & ForwardPassRecord::kFirstPass) != 0;
    const bool bFirst = (b.flags & ForwardPassRecord::kFirstPass) != 0;
    if (aFirst != bFirst)
        return aFirst ? -1 : 1;
    const bool aRanges = na.block.staticBatchSubMeshCount != 0;
    const bool bRanges = nb.block.staticBatchSubMeshCount != 0;
    if (aRanges && bRanges)
    {
        if (ea.batchKey != eb.batchKey)
            return ea.batchKey < eb.batchKey ? -1 : 1;
        if (na.meshId != nb.meshId)
            return std::int32_t(na.meshId) < std::int32_t(nb.meshId) ? -1 : 1;
        if (na.block.staticBatchFirstSubMesh != nb.block.staticBatchFirstSubMesh)
            return na.block.staticBatchFirstSubMesh < nb.block.staticBatchFirstSubMesh ? -1 : 1;
    }
    else if (aRanges != bRanges)
    {
        return aRanges ? -1 : 1;
    }
    else if (distanceBuckets)
    {
        // Sign and seven exponent bits; a larger sort distance is nearer, and nearer goes first.
        const std::uint32_t ba = FloatBits(-ea.sortDistance) >> 24;
        const std::uint32_t bb = FloatBits(-eb.sortDistance) >> 24;
        if (ba != bb)
            return ba < bb ? -1 : 1;
    }
    const std::uint32_t la = na.block.lightmapIndex | (std::uint32_t(na.block.dynamicLightmapIndex) << 16);
    const std::uint32_t lb = nb.block.lightmapIndex | (std::uint32_t(nb.block.dynamicLightmapIndex) << 16);
    if (la != lb)
        return la < lb ? -1 : 1;
    if (ea.shader != eb.shader)
    {
        const std::int32_t ia = ea.shader != nullptr ? ea.shader->GetInstanceID() : 0;
        const std::int32_t ib = eb.shader != nullptr ? eb.shader->GetInstanceID() : 0;
        if (ia != ib)
            return ia < ib ? -1 : 1;
    }
    if (ea.batchKey != eb.batchKey)
        return ea.batchKey < eb.batchKey ? -1 : 1;
    if (a.PassIndex() != b.PassIndex())
        return a.PassIndex() < b.PassIndex() ? -1 : 1;
    return 0;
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

bool OpaquePassLess(const PassOrderInputs& in, const ForwardPassRecord& a,
                    const ForwardPassRecord& b)
{
    const RenderQueueEntry& ea = (*in.entries)[std::size_t(a.entryIndex)];
    const RenderQueueEntry& eb = (*in.entries)[std::size_t(b.entryIndex)];
    if (ea.sortingKey != eb.sortingKey)
        return ea.sortingKey < eb.sortingKey;
    if (ea.renderQueue != eb.renderQueue)
        return std::int32_t(ea.renderQueue) < std::int32_t(eb.renderQueue);
    if (const int order = CompareStateGroups(in, a, b, in.sortByDistance))
        return order < 0;
    if (ea.meshKey != eb.meshKey)
        return ea.meshKey > eb.meshKey;
    if (ea.sortDistance != eb.sortDistance)
        return ea.sortDistance > eb.sortDistance;
    const QueuedRenderNode& na = in.nodes->GetNode(ea.nodeIndex);
    const QueuedRenderNode& nb = in.nodes->GetNode(eb.nodeIndex);
    if (na.sortIndex != nb.sortIndex)
        return na.sortIndex > nb.sortIndex;
    return a.entryIndex < b.entryIndex;
}

bool TransparentPassLess(const PassOrderInputs& in, const ForwardPassRecord& a,
                         const ForwardPassRecord& b)
{
    const RenderQueueEntry& ea = (*in.entries)[std::size_t(a.entryIndex)];
    const RenderQueueEntry& eb = (*in.entries)[std::size_t(b.entryIndex)];
    if (ea.sortingKey != eb.sortingKey)
        return ea.sortingKey < eb.sortingKey;
    if (ea.renderQueue != eb.renderQueue)
        return std::int32_t(ea.renderQueue) < std::int32_t(eb.renderQueue);
    if (ea.sortDistance != eb.sortDistance)
        return ea.sortDistance < eb.sortDistance;
    const bool aGroup = (ea.sortingGroupKey >> 12) != 0xFFFFFu;
    const bool bGroup = (eb.sortingGroupKey >> 12) != 0xFFFFFu;
    if ((aGroup || bGroup) && ea.sortingGroupKey != eb.sortingGroupKey)
        return ea.sortingGroupKey < eb.sortingGroupKey;
    const QueuedRenderNode& na = in.nodes->GetNode(ea.nodeIndex);
    const QueuedRenderNode& nb = in.nodes->GetNode(eb.nodeIndex);
    if (na.sortIndex != nb.sortIndex)
        return na.sortIndex < nb.sortIndex;
    if (ea.nodeIndex == eb.nodeIndex && ea.batchKey != eb.batchKey &&
        ea.materialIndex != eb.materialIndex)
        return ea.materialIndex < eb.materialIndex;
    if (const int order = CompareStateGroups(in, a, b, in.sortByDistance))
        return order < 0;
    return a.entryIndex < b.entryIndex;
}

void CollectForwardPasses(const RenderLoopContext& context,
                          const std::vector<RenderQueueEntry>& queue, bool vertexLit,
                          std::vector<ForwardPassRecord>& passes)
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
        const std::size_t first = passes.size();
        for (std::size_t p = 0; p < subShader->passes.size(); ++p)
        {
            ShaderPass* pass = subShader->passes[p];
            if (!PassEnabled(*pass, *material.data, vertexLit, lightmapped, false))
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

void RenderForwardQueue(RenderLoopContext& context, std::vector<RenderQueueEntry>& queue,
                        SceneCullingOutput& culling, bool opaque, std::uint32_t jobFlags,
                        bool clearTarget, std::uint32_t extraFlags)
{
    (void)extraFlags;
    Camera& camera = *context.camera;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const bool vertexLit = culling.renderingPath == kRenderingPathVertexLit;
    std::vector<ForwardPassRecord> passes;
    CollectForwardPasses(context, queue, vertexLit, passes);
    PassOrderInputs order{&queue, context.nodeQueue, context.sort.sortMode == kTransparencySortPerspective};
    if (opaque)
        std::sort(passes.begin(), passes.end(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
                  { return OpaquePassLess(order, a, b); });
    else
        std::sort(passes.begin(), passes.end(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
                  { return TransparentPassLess(order, a, b); });

    device->StoreViewMatrix(camera.GetWorldToCameraMatrix());
    if (clearTarget)
        ClearCameraTarget(camera, false);
    InvokeCameraEvent(camera, opaque ? kCameraEventBeforeForwardOpaque
                                     : kCameraEventBeforeForwardAlpha);

    PassContext* global = PassContext::GetGlobal();
    PassContext local;
    if (global != nullptr)
        PassContext::CopyFrom(local, *global);
    DrawBatcher batcher(*context.nodeQueue, (jobFlags & 1) == 0);
    DrawKey previous;
    bool havePrevious = false;
    for (const ForwardPassRecord& record : passes)
    {
        const RenderQueueEntry& entry = queue[std::size_t(record.entryIndex)];
        const QueuedRenderNode& node = context.nodeQueue->GetNode(entry.nodeIndex);
        const SharedMaterialData* material = node.materials[entry.materialIndex].data;
        DrawKey key;
        key.material = material;
        key.shader = entry.shader;
        key.pass = record.pass;
        key.flags = (std::uint32_t(std::max<std::int16_t>(entry.subShaderIndex, 0)) & 0x7FFFu) |
                    ((node.transform.transformType & 4u) != 0 ? (1u << 15) : 0u);
        key.lightmapIndices = node.block.lightmapIndex |
                              (std::uint32_t(node.block.dynamicLightmapIndex) << 16);
        const bool forwardAdd = record.LightMode() == kLightModeForwardAdd;
        if (!havePrevious || forwardAdd || CompareDrawKeys(previous, key) != 0 ||
            !batcher.CanJoin(entry.nodeIndex, entry.subMeshIndex))
        {
            batcher.Flush();
            if (Material::ApplyPassWithSharedData(*material, local, entry.shader, *record.pass,
                                                  record.PassIndex(), 0, nullptr) < 0)
            {
                havePrevious = false;
                continue;
            }
            previous = key;
            havePrevious = true;
        }
        batcher.Add(entry.nodeIndex, entry.subMeshIndex, kDrawChannels);
    }
    batcher.Flush();
    device->StoreViewMatrix(camera.GetWorldToCameraMatrix());
    InvokeCameraEvent(camera, opaque ? kCameraEventAfterForwardOpaque
                                     : kCameraEventAfterForwardAlpha);
}
