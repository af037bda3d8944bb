#include "Runtime/Meshes/Sprites/SpriteRenderNode.h"

#include "Runtime/Camera/RenderNodePrepare.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/DefaultVertexStreams.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshBatchVertexTransform.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/Sprites/SpriteMeshView.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr std::uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr std::uint32_t kColorBit = 1u << kVertexChannelColor;
constexpr std::uint32_t kTangentBit = 1u << kVertexChannelTangent;
// Colour and the four texture coordinates: the block the batch copy moves as it is.
constexpr std::uint32_t kBlockChannels = 0x7Cu;
// Declaration flag: default normals and tangents come from the float default stream.
constexpr std::uint32_t kFloatDefaultNormals = 1;

// Registered when the module loads: the names resolve when the property table starts.
struct SpriteShaderIds
{
    FastPropertyName rendererColor;
    FastPropertyName flip;
    SpriteShaderIds()
    {
        rendererColor.index = -1;
        flip.index = -1;
        FastPropertyName::InitByName(rendererColor, "_RendererColor");
        FastPropertyName::InitByName(flip, "_Flip");
    }
};
SpriteShaderIds s_ShaderIds;

float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

// The copy's options: normals and tangents the shader wants and the mesh lacks are generated
// facing the viewer, the colour is written when asked, the flips mirror the positions.
std::uint32_t CopyFlags(std::uint32_t generated, bool writeColor, const SpriteRenderNode& record)
{
    std::uint32_t flags = kBatchFacingNegativeZ;
    if (generated & kNormalBit)
        flags |= kBatchGenerateNormal;
    if (generated & kTangentBit)
        flags |= kBatchGenerateTangent;
    if (writeColor)
        flags |= kBatchWriteColor;
    if (record.flipX)
        flags |= kBatchMirrorX;
    if (record.flipY)
        flags |= kBatchMirrorY;
    return flags;
}

// The streamed layout: the mesh's channels in their formats (colour always as bytes), with
// colour and the generated channels added. Returns the stride.
std::uint32_t StreamedChannels(const SharedMeshData& mesh, std::uint32_t addedChannels,
                               VertexChannelInfos& channels)
{
    const VertexData& data = mesh.m_VertexData;
    return std::uint32_t(BuildMergedChannels(data.GetChannelMask() & ~kColorBit,
                                             data.GetChannelFormats(), addedChannels | kColorBit,
                                             kDefaultVertexChannelFormats, channels));
}

MeshVertexFormat* FormatOf(const VertexChannelInfos& channels)
{
    VertexChannelsInfo info;
    for (int c = 0; c < kVertexChannelCount; ++c)
        info.channels[c] = channels[c];
    return GetMeshVertexFormatManager().GetOrCreate(info);
}

// The static format for the streamed channels when they are one of the four sprite layouts,
// else the registry's format for them.
MeshVertexFormat* StreamedFormat(std::uint32_t shaderChannels, std::uint32_t streamedMask,
                                 const VertexChannelInfos& channels)
{
    const int index =
        ((shaderChannels & kTangentBit) != 0 ? 2 : 0) + ((shaderChannels & kNormalBit) != 0 ? 1 : 0);
    if (SpriteVertexChannelMask(index) == streamedMask)
    {
        VertexChannelInfos expected{};
        BuildSingleStreamChannels(streamedMask, kDefaultVertexChannelFormats, expected);
        if (expected == channels)
            return GetSpriteVertexFormat(index);
    }
    return FormatOf(channels);
}

std::uint32_t ChannelMaskOf(const SpriteRenderNode& record)
{
    return record.mesh != nullptr ? record.mesh->m_VertexData.GetChannelMask() : 0u;
}

// Whether a sprite is small enough to join a dynamic batch when the shader reads c channels.
bool MayBatch(const SpriteRenderNode& record, std::uint32_t channelCount)
{
    if (record.mesh == nullptr)
        return false;
    const std::uint32_t vertices = record.mesh->m_VertexData.GetVertexCount();
    const std::size_t indexBytes = record.mesh->m_IndexBuffer.size();
    return vertices <= kSpriteBatchMaxNodeVertices && indexBytes != 0 &&
           std::uint64_t(channelCount) * vertices <= kSpriteBatchMaxNodeChannelVertices &&
           indexBytes < kSpriteBatchMaxNodeIndexBytes;
}

// Same channels within the shader's block and the same formats for its colour and texture
// coordinates.
bool SameBatchLayout(const SpriteRenderNode& a, const SpriteRenderNode& b, std::uint32_t channels)
{
    if ((ChannelMaskOf(a) & channels) != (ChannelMaskOf(b) & channels))
        return false;
    const VertexChannelFormats fa = a.mesh->m_VertexData.GetChannelFormats();
    const VertexChannelFormats fb = b.mesh->m_VertexData.GetChannelFormats();
    for (int c = kVertexChannelColor; c <= kVertexChannelTexCoord3; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        if (!(fa[c].format == fb[c].format && fa[c].dimension == fb[c].dimension))
            return false;
    }
    return true;
}

// The shader's channels with the gap between its lowest and highest colour or texture
// coordinate channel filled in: the batch copy moves that block whole.
std::uint32_t FillBlockGap(std::uint32_t shaderChannels)
{
    const std::uint32_t block = shaderChannels & kBlockChannels;
    if (block == 0)
        return shaderChannels;
    const int low = std::countr_zero(block);
    const int high = 31 - std::countl_zero(block);
    const std::uint32_t filled = ((2u << high) - 1u) & ~((1u << low) - 1u);
    return shaderChannels | filled;
}
} // namespace

std::uint32_t SpriteVertexChannelMask(int index)
{
    static constexpr std::uint32_t kMasks[4] = {13, 15, 141, 143};
    return index >= 0 && index < 4 ? kMasks[index] : kMasks[0];
}

MeshVertexFormat* GetSpriteVertexFormat(int index)
{
    VertexChannelInfos channels{};
    BuildSingleStreamChannels(SpriteVertexChannelMask(index), kDefaultVertexChannelFormats,
                              channels);
    return FormatOf(channels);
}

std::uint32_t ColorToVertexColor32(const ColorRGBA& color)
{
    return ColorToVertexColor32(color, GetActiveColorSpaceSetting() == 1);
}

std::uint32_t ColorToVertexColor32(const ColorRGBA& color, bool linearColorSpace)
{
    ColorRGBA c = color;
    if (linearColorSpace)
    {
        c.r = SRGBToLinear(c.r);
        c.g = SRGBToLinear(c.g);
        c.b = SRGBToLinear(c.b);
    }
    const ColorRGBA32 bytes(UnitFloatToByte(c.r), UnitFloatToByte(c.g), UnitFloatToByte(c.b),
                            UnitFloatToByte(c.a));
    std::uint32_t word = 0;
    std::memcpy(&word, &bytes, sizeof(word));
    return word;
}

void GetMeshChannelLayout(const SharedMeshData& mesh, SpriteMeshView& out)
{
    const VertexData& data = mesh.m_VertexData;
    out = SpriteMeshView();
    out.channels = data.GetChannelsInfo();
    for (int s = 0; s < SpriteMeshView::kStreamCount; ++s)
    {
        const VertexStreamLayout& stream = data.GetStream(s);
        out.streamChannelMasks[s] = stream.channelMask;
        out.streamOffsets[s] = stream.offset;
        out.streamStrides[s] = stream.stride;
    }
    out.data = data.GetData();
    out.dataSize = std::uint32_t(data.GetDataSize());
    out.vertexCount = data.GetVertexCount();
}

bool SpriteRenderNode::Fill(SpriteRenderNode& record, const SpriteRenderData& renderData,
                            const ColorRGBA& color, bool flipX, bool flipY)
{
    SharedMeshData* mesh = renderData.AcquireMeshData();
    if (mesh->m_SubMeshes.size() != 1)
    {
        mesh->Release();
        WarningString("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.");
        return false;
    }
    Hold(record, renderData, mesh, color, flipX, flipY);
    return true;
}

void SpriteRenderNode::Hold(SpriteRenderNode& record, const SpriteRenderData& renderData,
                            SharedMeshData* mesh, const ColorRGBA& color, bool flipX, bool flipY)
{
    record.renderingData = renderData.GetRenderingData();
    if (record.renderingData != nullptr)
        record.renderingData->Retain();
    record.mesh = mesh;
    record.uvTransform = renderData.uvTransform;
    record.color[0] = color.r;
    record.color[1] = color.g;
    record.color[2] = color.b;
    record.color[3] = color.a;
    record.flipX = flipX ? 1 : 0;
    record.flipY = flipY ? 1 : 0;
}

void SpriteRenderNode::Cleanup(SpriteRenderNode& record)
{
    if (record.renderingData != nullptr)
    {
        record.renderingData->Release();
        record.renderingData = nullptr;
    }
    if (record.mesh != nullptr)
    {
        record.mesh->Release();
        record.mesh = nullptr;
    }
}

void SpriteRenderNode::Draw(GfxDevice& device, const SpriteRenderNode& record,
                            std::uint32_t shaderChannels, const ShaderPropertySheet* nodeProperties)
{
    if (record.mesh == nullptr)
        return;
    const SharedMeshData& mesh = *record.mesh;
    const std::uint32_t vertexCount = mesh.m_VertexData.GetVertexCount();
    const std::uint32_t indexCount = mesh.GetIndexCount();
    const std::uint32_t meshChannels = mesh.m_VertexData.GetChannelMask();
    if (vertexCount == 0 || indexCount == 0)
        return;

    const std::uint32_t generated = shaderChannels & ~meshChannels & (kNormalBit | kTangentBit);
    VertexChannelInfos channels{};
    const std::uint32_t stride = StreamedChannels(mesh, generated, channels);
    const std::uint32_t streamedMask = (meshChannels | kColorBit | generated);
    MeshVertexFormat* format = StreamedFormat(shaderChannels, streamedMask, channels);
    VertexDeclaration* declaration =
        format != nullptr ? format->GetCachedDeclaration(shaderChannels) : nullptr;

    DynamicVBO* buffer = device.AcquireDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (buffer == nullptr ||
        !buffer->ReserveChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;

    std::memcpy(chunk.indexWritePointer, mesh.GetIndices(), std::size_t(indexCount) * 2);
    SpriteMeshView layout;
    GetMeshChannelLayout(mesh, layout);
    const std::uint32_t written = CopySpriteVertices(
        static_cast<std::uint8_t*>(chunk.vertexWritePointer), Matrix4x4f::identity, layout,
        meshChannels & ~kColorBit, CopyFlags(generated, true, record),
        ColorToVertexColor32(ColorRGBA(record.color[0], record.color[1], record.color[2],
                                       record.color[3])));
    buffer->CommitChunk(chunk, written, written != 0 ? indexCount : 0);
    if (written == 0)
        return;
    if (nodeProperties != nullptr)
        device.ApplyPropertySheetShared(*nodeProperties);
    buffer->DrawChunk(chunk, shaderChannels, streamedMask, declaration);
}

bool SpriteRenderNode::SetupVertexStreams(const SpriteRenderNode& record,
                                          std::uint32_t shaderChannels, MeshBuffers& out)
{
    out = MeshBuffers{};
    const SharedMeshRenderingData* data = record.renderingData;
    MeshVertexFormat* format = data != nullptr ? data->m_VertexFormat : nullptr;
    const std::uint32_t vertexCount =
        record.mesh != nullptr ? record.mesh->m_VertexData.GetVertexCount() : 0;
    if (format == nullptr || vertexCount == 0)
        return false;
    out.indexBuffer = data->m_IndexBuffer;
    data->AppendStreamsTo(out);
    AddDefaultVertexStreams(GetGfxDevice(), out, vertexCount, shaderChannels,
                            format->GetAvailableChannels(), DefaultNormalStream::kFloats);
    // The float default normals and tangents are read as floats.
    out.declaration = format->GetCachedDeclaration(shaderChannels, nullptr, kFloatDefaultNormals);
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

bool SpriteRenderNode::DrawDynamicBatch(GfxDevice& device, const BatchEntry* entries,
                                        std::uint32_t count, std::uint32_t totalVertices,
                                        std::uint32_t totalIndices, std::uint32_t shaderChannels)
{
    if (count == 0 || totalVertices == 0 || totalIndices == 0)
        return true;
    const SharedMeshData& first = *entries[0].record->mesh;
    const std::uint32_t meshChannels = first.m_VertexData.GetChannelMask();
    const std::uint32_t needed = shaderChannels & ~meshChannels;
    const std::uint32_t generated = needed & (kNormalBit | kTangentBit);
    const bool writeColor = (needed & kColorBit) != 0;
    // Colour comes from the mesh unless the copy writes it.
    VertexChannelInfos channels{};
    const std::uint32_t addedChannels = generated | (writeColor ? kColorBit : 0u);
    const std::uint32_t stride = std::uint32_t(
        BuildMergedChannels(meshChannels, first.m_VertexData.GetChannelFormats(), addedChannels,
                            kDefaultVertexChannelFormats, channels));
    MeshVertexFormat* format = FormatOf(channels);
    VertexDeclaration* declaration =
        format != nullptr ? format->GetCachedDeclaration(shaderChannels) : nullptr;
    if (!device.OpenDynamicBatch(shaderChannels, meshChannels, stride, declaration, totalVertices,
                                 totalIndices, kPrimitiveTriangles))
        return true;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const SpriteRenderNode& record = *entries[i].record;
        SpriteMeshView layout;
        GetMeshChannelLayout(*record.mesh, layout);
        AppendSpriteToBatch(
            device, entries[i].worldMatrix, layout, record.mesh->GetIndices(),
            record.mesh->GetIndexCount(), CopyFlags(generated, writeColor, record),
            ColorToVertexColor32(ColorRGBA(record.color[0], record.color[1], record.color[2],
                                           record.color[3])));
    }
    device.CloseDynamicBatch(entries[0].matrixKind);
    return true;
}

void SpriteRenderNode::DrawBatch(GfxDevice& device, const BatchEntry* entries, std::uint32_t count,
                                 std::uint32_t shaderChannels, const std::uint8_t& batchingAllowed)
{
    if (count == 0)
        return;
    const SpriteShaderIds& ids = s_ShaderIds;
    if (entries[0].properties != nullptr)
        device.ApplyPropertySheetShared(*entries[0].properties);
    // Colour and flips are in the vertices already.
    ShaderPropertySheet* neutral = new ShaderPropertySheet(kMemNewDelete);
    neutral->SetVectorValue(ids.rendererColor.index, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    neutral->SetVectorValue(ids.flip.index, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    device.ApplyPropertySheet(*neutral);
    neutral->Release();

    const std::uint32_t blockChannels = FillBlockGap(shaderChannels);
    const std::uint32_t channelCount = std::uint32_t(std::popcount(blockChannels));
    std::uint32_t i = 0;
    while (i < count)
    {
        const SpriteRenderNode& record = *entries[i].record;
        if (batchingAllowed != 0 && MayBatch(record, channelCount))
        {
            std::uint32_t vertices = record.mesh->m_VertexData.GetVertexCount();
            std::uint32_t indices = record.mesh->GetIndexCount();
            std::uint32_t end = i + 1;
            while (end < count)
            {
                const SpriteRenderNode& next = *entries[end].record;
                if (!MayBatch(next, channelCount) || !SameBatchLayout(record, next, blockChannels))
                    break;
                const std::uint32_t v = vertices + next.mesh->m_VertexData.GetVertexCount();
                const std::uint32_t n = indices + next.mesh->GetIndexCount();
                if (v > kSpriteBatchMaxVertices || n > kSpriteBatchMaxIndices)
                    break;
                vertices = v;
                indices = n;
                ++end;
            }
            DrawDynamicBatch(device, entries + i, end - i, vertices, indices, shaderChannels);
            i = end;
            continue;
        }
        device.SetWorldMatrixAndKind(entries[i].worldMatrix, entries[i].matrixKind);
        Draw(device, record, shaderChannels, entries[i].properties);
        ++i;
    }
}

// --- Queued nodes ----------------------------------------------------------------------------

namespace
{
const SpriteRenderNode& RecordOf(const QueuedRenderNode& node)
{
    return *static_cast<const SpriteRenderNode*>(node.customData);
}

bool DynamicBatchingAllowed()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    return settings == nullptr || settings->enableDynamicBatching;
}

// Steps 3 to 6 of node building for the renderer at the context's position; the job form
// only tests readiness and takes materials among the loaded objects.
void PrepareOne(RenderNodePrepareContext& context, SpriteRenderer& renderer, bool jobForm)
{
    if (!renderer.PrepareRenderData(jobForm))
    {
        DeferRenderer(context, renderer);
        return;
    }
    SpriteRenderData* data = renderer.GetRenderData();
    SharedMeshData* mesh = data != nullptr ? data->AcquireMeshData() : nullptr;
    if (mesh == nullptr)
        return;
    if (mesh->m_SubMeshes.size() != 1)
    {
        mesh->Release();
        WarningString("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.");
        return;
    }
    RenderNodeQueue& queue = *context.queue;
    const std::uint32_t index = queue.AddNode();
    QueuedRenderNode& node = queue.GetNode(index);
    PrepareRendererNodeTransform(renderer, node, 0.0f);
    if ((context.lightingFlags & 2u) != 0)
        PrepareRendererNodeLighting(renderer, node);
    const bool materials = jobForm ? PrepareRendererNodeMaterialsB(queue, renderer, node)
                                   : PrepareRendererNodeMaterials(queue, renderer, node);
    if (!materials)
    {
        mesh->Release();
        queue.RemoveLastNode();
        DeferRenderer(context, renderer);
        return;
    }
    void* memory = queue.GetScratch().Allocate(sizeof(SpriteRenderNode));
    auto* record = new (memory) SpriteRenderNode();
    SpriteRenderNode::Hold(*record, *data, mesh, renderer.GetColor(), renderer.GetFlipX(),
                           renderer.GetFlipY());
    SpriteRenderNode::AttachToNode(node, *record);
    ++context.nodeCount;
}

void PrepareRun(RenderNodePrepareContext& context, bool jobForm)
{
    while (context.position < context.end)
    {
        BaseRenderer* base = context.renderers[context.position];
        if (base->GetRendererType() != kRendererSprite)
            return;
        auto* renderer = static_cast<SpriteRenderer*>(static_cast<Renderer*>(base));
        const bool skipped = context.entryFlags != nullptr &&
                             (context.entryFlags[context.position] & kRenderNodeEntrySkipped) != 0;
        if (!skipped && renderer->GetCachedSprite() != nullptr)
            PrepareOne(context, *renderer, jobForm);
        ++context.position;
    }
}
} // namespace

void SpriteRenderNode::AttachToNode(QueuedRenderNode& node, SpriteRenderNode& record)
{
    node.customData = &record;
    node.draw = &DrawNode;
    node.batchDraw = &DrawNodeBatch;
    node.cleanup = &CleanupNode;
    node.drawRange = &DrawRangeNode;
    node.spriteInstance = &SpriteInstanceNode;
}

bool SpriteRenderNode::DrawRangeNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                     std::uint32_t shaderChannels, int, MeshBuffers& buffers,
                                     DrawBufferRange& range)
{
    const SpriteRenderNode& record = RecordOf(queue.GetNode(nodeIndex));
    if (!SetupVertexStreams(record, shaderChannels, buffers) || record.mesh->m_SubMeshes.empty())
        return false;
    const SubMesh& geometry = record.mesh->m_SubMeshes[0];
    range = DrawBufferRange{};
    range.topology = GfxPrimitiveType(geometry.topology);
    range.firstIndexByte = geometry.firstByte;
    range.indexCount = geometry.indexCount;
    range.firstVertex = geometry.firstVertex;
    range.vertexCount = geometry.vertexCount;
    return true;
}

void SpriteRenderNode::SpriteInstanceNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                          RenderNodeSpriteInstance& out)
{
    const SpriteRenderNode& record = RecordOf(queue.GetNode(nodeIndex));
    out.geometry = record.renderingData;
    out.indexCount = record.mesh != nullptr ? record.mesh->GetIndexCount() : 0;
    out.geometryParameters[0] = record.uvTransform.x;
    out.geometryParameters[1] = record.uvTransform.y;
    out.geometryParameters[2] = record.uvTransform.z;
    out.geometryParameters[3] = record.uvTransform.w;
    std::memcpy(out.color, record.color, sizeof(out.color));
    out.flipX = record.flipX != 0;
    out.flipY = record.flipY != 0;
}

void SpriteRenderNode::DrawNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                std::uint32_t shaderChannels, int)
{
    const QueuedRenderNode& node = queue.GetNode(nodeIndex);
    Draw(GetGfxDevice(), RecordOf(node), shaderChannels, node.customProperties);
}

void SpriteRenderNode::DrawNodeBatch(const RenderNodeQueue& queue,
                                     const std::uint32_t* nodeIndices, int count,
                                     std::uint32_t shaderChannels, int)
{
    if (count <= 0)
        return;
    std::vector<BatchEntry> entries;
    entries.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const QueuedRenderNode& node = queue.GetNode(nodeIndices[i]);
        entries[std::size_t(i)].record = &RecordOf(node);
        entries[std::size_t(i)].worldMatrix = node.transform.worldMatrix;
        entries[std::size_t(i)].matrixKind = int(node.transform.transformType);
        entries[std::size_t(i)].properties = node.customProperties;
    }
    const std::uint8_t allowed = DynamicBatchingAllowed() ? 1 : 0;
    DrawBatch(GetGfxDevice(), entries.data(), std::uint32_t(count), shaderChannels, allowed);
}

void SpriteRenderNode::CleanupNode(RenderNodeQueue& queue, std::uint32_t nodeIndex)
{
    QueuedRenderNode& node = queue.GetNode(nodeIndex);
    if (node.customData == nullptr)
        return;
    auto* record = static_cast<SpriteRenderNode*>(node.customData);
    Cleanup(*record);
    record->~SpriteRenderNode();
    node.customData = nullptr;
}

void SpriteRenderNode::PrepareNodes(RenderNodePrepareContext& context)
{
    PrepareRun(context, false);
}

void SpriteRenderNode::PrepareNodesB(RenderNodePrepareContext& context)
{
    PrepareRun(context, true);
}

void SpriteRenderNode::RegisterCallbacks()
{
    RegisterPrepareCallbacks(kRendererSprite, &PrepareNodes, &PrepareNodesB);
}
