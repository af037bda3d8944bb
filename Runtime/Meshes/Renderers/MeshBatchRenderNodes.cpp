#include "Runtime/Meshes/Renderers/MeshBatchRenderNodes.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/NodeLighting.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/Services/StaticBatchDrawing.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshBatchVertexTransform.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/Sprites/SpriteMeshView.h"
#include "Runtime/Meshes/Sprites/SpriteRenderNode.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kColourAndCoordinateBits = 0x7Cu;

// One node as the batch sees it.
struct NodeMesh
{
    const QueuedRenderNode* node = nullptr;
    const SharedMeshData* data = nullptr;
    const SubMesh* subMesh = nullptr;
    VertexChannelsInfo channels{};
    MeshBatchCandidate candidate;
    StaticBatchCandidate staticCandidate;
};

bool DynamicBatchingAllowed()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    return settings == nullptr || settings->enableDynamicBatching;
}

// The channels the batch copies from the mesh: the requested ones it has, with the colour and
// coordinate channels between them, which the copy takes as one block.
std::uint32_t BatchChannels(std::uint32_t channelMask, const VertexData& vertices)
{
    return ChannelMaskWithAllAbove(channelMask) & vertices.GetChannelMask();
}

// The channels the shader wants that the mesh lacks and the vertex transform makes up, where
// a draw of the mesh alone would get the device's default streams: a normal and tangent from
// the matrix, white for the colour.
std::uint32_t GeneratedChannels(std::uint32_t channelMask, const VertexData& vertices)
{
    constexpr std::uint32_t kGeneratable = (1u << kVertexChannelNormal) |
                                           (1u << kVertexChannelColor) |
                                           (1u << kVertexChannelTangent);
    return channelMask & ~vertices.GetChannelMask() & GetGraphicsCaps().defaultVertexChannelMask &
           kGeneratable;
}

std::uint32_t TransformFlagsFor(std::uint32_t generated)
{
    std::uint32_t flags = 0;
    if ((generated & (1u << kVertexChannelNormal)) != 0)
        flags |= kBatchGenerateNormal;
    if ((generated & (1u << kVertexChannelColor)) != 0)
        flags |= kBatchWriteColor;
    if ((generated & (1u << kVertexChannelTangent)) != 0)
        flags |= kBatchGenerateTangent;
    return flags;
}

// The copy reads stream 0 only, and the colour and coordinate block must have no gap.
bool CopiesCleanly(std::uint32_t batchChannels, const VertexData& vertices)
{
    const std::uint32_t block = batchChannels & kColourAndCoordinateBits;
    return (vertices.GetStream(0).channelMask & batchChannels) == batchChannels &&
           ChannelMaskWithAllAbove(block) == block;
}

// Bit 1 of the node's draw flags keeps a node of a static batch out of its runs.
bool IsStaticallyBatched(const QueuedRenderNode& node)
{
    return node.block.staticBatchSubMeshCount != 0 && (node.drawFlags & 2u) == 0;
}

StaticBatchCandidate StaticCandidateOf(const NodeMesh& mesh)
{
    StaticBatchCandidate candidate;
    if (!mesh.candidate.staticallyBatched)
        return candidate;
    // The combined mesh's id, made non-zero (0 means not statically batched).
    candidate.staticBatchId = mesh.node->meshId | (1u << 24);
    candidate.primitive = mesh.candidate.primitive;
    candidate.declaration = mesh.candidate.declaration;
    candidate.channelBits = mesh.candidate.channelBits;
    candidate.indexCount = mesh.candidate.indexCount;
    return candidate;
}

NodeMesh Describe(const RenderNodeQueue& queue, std::uint32_t nodeIndex, std::uint32_t channelMask,
                  int subMeshIndex)
{
    NodeMesh mesh;
    mesh.node = &queue.GetNode(nodeIndex);
    const auto* record = static_cast<const SharedMeshBuffers*>(mesh.node->customData);
    mesh.data = record != nullptr ? record->meshData : nullptr;
    MeshBatchCandidate& candidate = mesh.candidate;
    if (mesh.data == nullptr || mesh.data->m_SubMeshes.empty())
    {
        candidate.hasSubMesh = false;
        return mesh;
    }
    const std::size_t last = mesh.data->m_SubMeshes.size() - 1;
    mesh.subMesh = &mesh.data->m_SubMeshes[std::min<std::size_t>(
        std::size_t(std::max(subMeshIndex, 0)), last)];
    const VertexData& vertices = mesh.data->m_VertexData;
    mesh.channels = vertices.GetChannelsInfo();
    candidate.hasSecondStream = record->streamMeshData != nullptr;
    candidate.staticallyBatched = IsStaticallyBatched(*mesh.node);
    candidate.primitive = GfxPrimitiveType(mesh.subMesh->topology);
    candidate.channels = &mesh.channels;
    candidate.channelBits = BatchChannels(channelMask, vertices);
    MeshBuffers buffers;
    if (SharedMeshBuffers::GetVertexStreams(*record, channelMask, buffers, false))
        candidate.declaration = buffers.declaration;
    candidate.vertexCount = mesh.subMesh->vertexCount;
    candidate.indexCount = mesh.subMesh->indexCount;
    mesh.staticCandidate = StaticCandidateOf(mesh);
    candidate.meshBatchable =
        CopiesCleanly(candidate.channelBits, vertices) &&
        CanDynamicBatchMesh(vertices.GetVertexCount(), vertices.GetData() != nullptr,
                            candidate.channelBits, true);
    return mesh;
}

void DrawBatchRun(const NodeMesh* meshes, std::size_t count, std::uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    const VertexData& first = meshes[0].data->m_VertexData;
    // Nodes of one run have the same channels, so they generate the same ones.
    const std::uint32_t batchChannels = meshes[0].candidate.channelBits;
    const std::uint32_t generated = GeneratedChannels(channelMask, first);
    const std::uint32_t transformFlags = TransformFlagsFor(generated);
    VertexChannelFormats formats = first.GetChannelFormats();
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        if ((generated & (1u << channel)) != 0)
            formats[std::size_t(channel)] = kDefaultVertexChannelFormats[std::size_t(channel)];
    VertexChannelInfos packed{};
    DynamicBatchSetup setup;
    setup.vertexStride = std::uint32_t(
        BuildSingleStreamChannels(batchChannels | generated, formats, packed));
    VertexChannelsInfo layout{};
    std::memcpy(layout.channels, packed.data(), sizeof(layout.channels));
    setup.declaration = device.LookupVertexDeclaration(layout);
    setup.channelMask = channelMask;
    setup.streamChannelMask = batchChannels | generated;
    setup.copiedChannelMask = batchChannels;
    setup.primitive = meshes[0].candidate.primitive;

    std::vector<MeshViewBatchEntry> items(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        MeshViewBatchEntry& item = items[i];
        const SubMesh& subMesh = *meshes[i].subMesh;
        GetMeshChannelLayout(*meshes[i].data, item.view);
        item.objectToWorld = &meshes[i].node->transform.worldMatrix;
        item.indices = meshes[i].data->GetIndices() + subMesh.firstByte / 2;
        item.firstVertex = subMesh.firstVertex;
        item.vertexCount = subMesh.vertexCount;
        item.indexCount = subMesh.indexCount;
        item.transformFlags = transformFlags;
    }
    DrawMeshViewsBatched(device, items.data(), std::uint32_t(count), setup);
}

StaticBatchSubMesh StaticSubMeshOf(const SubMesh& subMesh)
{
    StaticBatchSubMesh out;
    out.primitive = GfxPrimitiveType(subMesh.topology);
    out.firstIndexByte = subMesh.firstByte;
    out.indexCount = subMesh.indexCount;
    out.firstVertex = subMesh.firstVertex;
    out.vertexCount = subMesh.vertexCount;
    out.triangleFirstIndexByte = subMesh.triangleListFirstByte;
    out.triangleIndexCount = subMesh.triangleListIndexCount;
    return out;
}

// The end of the static-batch run at first: the nodes of one batch, layout and index budget
// that draw from the first's combined mesh. first + 1 when none joins.
std::size_t StaticRunEnd(const std::vector<NodeMesh>& meshes,
                         const std::vector<StaticBatchCandidate>& candidates, std::size_t first)
{
    const std::size_t end = StaticBatchRunEnd(candidates.data(), candidates.size(), first);
    std::size_t shared = first + 1;
    while (shared < end && meshes[shared].data == meshes[first].data)
        ++shared;
    return shared;
}

// Draws the run's sub-meshes from the combined mesh's buffers at the batch's matrix; false when
// the mesh has no buffers for the channels.
bool DrawStaticRun(const NodeMesh* meshes, std::size_t count, std::uint32_t channelMask)
{
    const auto* record = static_cast<const SharedMeshBuffers*>(meshes[0].node->customData);
    MeshBuffers buffers;
    if (!SharedMeshBuffers::GetVertexStreams(*record, channelMask, buffers, false))
        return false;
    std::vector<StaticBatchSubMesh> subMeshes(count);
    for (std::size_t i = 0; i < count; ++i)
        subMeshes[i] = StaticSubMeshOf(*meshes[i].subMesh);
    DrawStaticBatch(GetGfxDevice(), meshes[0].node->transform.worldMatrix, buffers,
                    subMeshes.data(), count);
    return true;
}

// The sub-mesh's indices must lie inside the mesh's index data.
bool IndicesInside(const NodeMesh& mesh)
{
    const std::uint64_t end =
        std::uint64_t(mesh.subMesh->firstByte) + 2ull * mesh.subMesh->indexCount;
    return mesh.subMesh->firstByte % 2 == 0 && end <= mesh.data->m_IndexBuffer.size();
}
} // namespace

namespace
{
// The batch draw of both entry points: node i draws sub-mesh subMeshIndices[i * stride] (a
// stride of 0 gives every node the one index).
void DrawMeshBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                   const std::int32_t* subMeshIndices, std::size_t stride, int count,
                   std::uint32_t channelMask);
} // namespace

void MeshBatchRenderNodes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                          int count, std::uint32_t channelMask, int subMeshIndex)
{
    const std::int32_t subMesh = subMeshIndex;
    DrawMeshBatch(queue, nodeIndices, &subMesh, 0, count, channelMask);
}

void MeshBatchRenderNodeSubMeshes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                                  const std::int32_t* subMeshIndices, int count,
                                  std::uint32_t channelMask)
{
    DrawMeshBatch(queue, nodeIndices, subMeshIndices, 1, count, channelMask);
}

namespace
{
void DrawMeshBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                   const std::int32_t* subMeshIndices, std::size_t stride, int count,
                   std::uint32_t channelMask)
{
    std::vector<NodeMesh> meshes(std::size_t(std::max(count, 0)));
    std::vector<MeshBatchCandidate> candidates(meshes.size());
    std::vector<StaticBatchCandidate> staticCandidates(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i)
    {
        meshes[i] = Describe(queue, nodeIndices[i], channelMask, subMeshIndices[i * stride]);
        if (meshes[i].subMesh != nullptr && !IndicesInside(meshes[i]))
            meshes[i].candidate.meshBatchable = false;
        meshes[i].candidate.channels = &meshes[i].channels;
        candidates[i] = meshes[i].candidate;
        staticCandidates[i] = meshes[i].staticCandidate;
    }
    const bool batching = DynamicBatchingAllowed();
    std::size_t i = 0;
    while (i < meshes.size())
    {
        const MeshBatchCandidate& head = candidates[i];
        if (head.hasSubMesh && head.staticallyBatched)
        {
            const std::size_t end = StaticRunEnd(meshes, staticCandidates, i);
            if (DrawStaticRun(&meshes[i], end - i, channelMask))
            {
                i = end;
                continue;
            }
        }
        if (batching && head.meshBatchable && MayStartDynamicBatch(head))
        {
            const std::size_t end = DynamicBatchRunEnd(candidates.data(), candidates.size(), i);
            std::vector<NodeMesh> run;
            for (std::size_t j = i; j < end; ++j)
                if (candidates[j].hasSubMesh)
                    run.push_back(meshes[j]);
            if (run.size() >= 2)
            {
                DrawBatchRun(run.data(), run.size(), channelMask);
                i = end;
                continue;
            }
        }
        if (head.hasSubMesh)
        {
            const QueuedRenderNode& node = *meshes[i].node;
            GfxDevice& device = GetGfxDevice();
            device.SetWorldMatrixAndKind(node.transform.worldMatrix,
                                         int(node.transform.transformType));
            SetupNodeLighting(device, node);
            DrawMeshRenderNode(queue, nodeIndices[i], channelMask, subMeshIndices[i * stride]);
        }
        ++i;
    }
}
} // namespace
