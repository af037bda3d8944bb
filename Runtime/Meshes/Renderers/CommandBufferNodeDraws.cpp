#include "Runtime/Meshes/Renderers/CommandBufferNodeDraws.h"

#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/Camera/RenderNodePrepare.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/InstancedBatchDrawing.h"
#include "Runtime/GfxDevice/Services/InstancingLayout.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ChromaformProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <cstring>
#include <new>

namespace
{
using Context = RenderingCommandBuffer::NodeDrawContext;

// What the render loops give a node's draw to read.
constexpr std::uint32_t kDrawChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor) |
    (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1) |
    (1u << kVertexChannelTangent);

template <class T>
T Read(const std::uint8_t* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

Material* MaterialOf(std::int32_t instanceId)
{
    return static_cast<Material*>(InstanceIdToObjectOfType(instanceId, Material::s_TypeRecord));
}

// The material of a draw record with the passes it names; the executing buffer holds it until
// its cleanup after the camera.
struct RecordMaterial
{
    SharedMaterialData* data = nullptr;
    int first = 0;
    int end = 0;

    RecordMaterial(RenderingCommandBuffer& buffer, Material* material, int pass,
                   const char* command)
    {
        if (material != nullptr &&
            RenderingCommandBuffer::MaterialPasses(material, pass, command, first, end))
            data = buffer.RetainMaterial(*material);
    }
    explicit operator bool() const { return data != nullptr; }

    // Applies pass `index` with the render state's keywords (and `keyword` when not -1); false
    // when it could not be applied. `selected` receives the programs chosen.
    bool Apply(const RenderLoopState& state, int index, int keyword,
               Chromaform::SubProgram** selected = nullptr) const
    {
        PassContext local;
        if (PassContext* global = PassContext::GetGlobal())
            PassContext::CopyFrom(local, *global);
        for (int bit = 0; bit < RenderLoopState::kKeywordCount; ++bit)
            if (state.keywords.test(std::size_t(bit)))
                local.keywords.Enable(bit);
        if (keyword >= 0)
            local.keywords.Enable(keyword);
        const ParsedShader* form = data->shader->GetRuntimeForm();
        ShaderPass& pass = *form->subShaders[std::size_t(form->activeSubShader)]->passes[std::size_t(index)];
        return Material::ApplyPassWithSharedData(*data, local, data->shader, pass, index, 0,
                                                 selected) >= 0;
    }
};

// What the drawing records keep in a row from offset `at`: the renderer or mesh, the material,
// the sub-mesh (i16) and the pass (i16). False when either is missing or there is no pass to
// draw.
struct RecordTarget
{
    Object* object;
    int subMesh;
    RecordMaterial passes;

    RecordTarget(const Context& context, const std::uint8_t* record, std::size_t at,
                 const TypeRecord& type, const char* command)
        : object(InstanceIdToObjectOfType(Read<std::int32_t>(record, at), type)),
          subMesh(Read<std::int16_t>(record, at + 8)),
          passes(*context.buffer,
                 object != nullptr ? MaterialOf(Read<std::int32_t>(record, at + 4)) : nullptr,
                 Read<std::int16_t>(record, at + 10), command)
    {
    }
    explicit operator bool() const { return object != nullptr && passes; }
    Mesh& GetMesh() const { return *static_cast<Mesh*>(object); }
};

// A node holding the mesh's data and buffers for the rest of the frame; its index.
std::uint32_t AddMeshNode(RenderNodeQueue& queue, Mesh& mesh, const Matrix4x4f& matrix)
{
    mesh.FlushPendingChanges();
    const std::uint32_t index = queue.AddNode();
    QueuedRenderNode& node = queue.GetNode(index);
    node.transform.worldMatrix = matrix;
    node.transform.transformType = std::uint32_t(ClassifyMatrixScale(matrix, 1e-5f));
    node.meshId = std::uint32_t(mesh.GetInstanceID()) & 0xFFFFFFu;
    auto* record = new (queue.GetScratch().Allocate(sizeof(SharedMeshBuffers))) SharedMeshBuffers();
    SharedMeshBuffers::Acquire(*record, mesh, nullptr, 0);
    node.customData = record;
    node.cleanup = &ReleaseMeshRenderNode;
    return index;
}

// Each pass of the record applied (with `keyword` when not -1), then the record's block, then
// `draw` with the node mesh's buffers and the sub-mesh's range.
template <class Draw>
void ForEachMeshPass(const Context& context, const RecordTarget& target, std::uint32_t index,
                     int keyword, const Draw& draw)
{
    for (int pass = target.passes.first; pass < target.passes.end; ++pass)
    {
        if (!target.passes.Apply(*context.state, pass, keyword))
            continue;
        if (context.block != nullptr)
            context.device->ApplyPropertySheetShared(*context.block);
        MeshBuffers buffers;
        DrawBufferRange range;
        if (MeshRenderNodeDrawRange(*context.queue, index, kDrawChannels, target.subMesh, buffers,
                                    range))
            draw(buffers, range);
    }
}

// +4 renderer, +8 material, +12 sub-mesh (i16), +14 pass (i16).
void DrawRendererRecord(const Context& context, const std::uint8_t* record)
{
    const RecordTarget target(context, record, 4, Renderer::s_TypeRecord, "DrawRenderer");
    if (!target)
        return;
    auto* renderer = static_cast<Renderer*>(target.object);
    renderer->RefreshWorldBounds();
    RenderNodeQueue& queue = *context.queue;
    BaseRenderer* base = renderer;
    if (BuildRenderNodes(queue, &base, 1, false) == 0)
        return;
    const auto index = std::uint32_t(queue.GetNodeCount() - 1);
    const QueuedRenderNode& node = queue.GetNode(index);
    if (node.draw == nullptr)
        return;
    context.device->SetWorldMatrixAndKind(node.transform.worldMatrix,
                                          int(node.transform.transformType));
    // The node's draw takes sub-meshes past its last as its last.
    const int subMesh = renderer->SubMeshIndexForMaterial(0) + target.subMesh;
    for (int pass = target.passes.first; pass < target.passes.end; ++pass)
        if (target.passes.Apply(*context.state, pass, -1))
            node.draw(queue, index, kDrawChannels, subMesh);
}

// +4 matrix, +68 mesh, +72 material, +76 sub-mesh (i16), +78 pass (i16), +80 block.
void DrawMeshRecord(const Context& context, const std::uint8_t* record)
{
    const RecordTarget target(context, record, 68, Mesh::s_TypeRecord, "DrawMesh");
    if (!target)
        return;
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), record + 4, 64);
    const std::uint32_t index = AddMeshNode(*context.queue, target.GetMesh(), matrix);
    const QueuedRenderNode& node = context.queue->GetNode(index);
    context.device->SetWorldMatrixAndKind(matrix, int(node.transform.transformType));
    ForEachMeshPass(context, target, index, -1,
                    [&](const MeshBuffers& buffers, const DrawBufferRange& range) {
                        context.device->DrawBufferRanges(buffers.indexBuffer, buffers.streams,
                                                         buffers.strides, int(buffers.streamCount),
                                                         &range, 1, buffers.declaration);
                    });
}

// +4 mesh, +8 material, +12 sub-mesh (i16), +14 pass (i16), +16 block.
void DrawMeshInstancedRecord(const Context& context, const std::uint8_t* record)
{
    const RecordTarget target(context, record, 4, Mesh::s_TypeRecord, "DrawMeshInstanced");
    if (!target)
        return;
    const Material* material = MaterialOf(Read<std::int32_t>(record, 8));
    if (!material->GetEnableInstancingVariants())
    {
        RenderingCommandBuffer::LogErrorOnce(
            FormatString("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced "
                         "because it doesn't enable instancing.",
                         material->GetName())
                .c_str());
        return;
    }
    const std::uint32_t index = AddMeshNode(*context.queue, target.GetMesh(), Matrix4x4f::identity);
    for (int pass = target.passes.first; pass < target.passes.end; ++pass)
    {
        Chromaform::SubProgram* selected[InstancingLayout::kStageCount] = {};
        if (!target.passes.Apply(*context.state, pass, kKeywordInstancingOn, selected))
            continue;
        MeshBuffers buffers;
        DrawBufferRange range;
        if (!MeshRenderNodeDrawRange(*context.queue, index, kDrawChannels, target.subMesh, buffers,
                                     range))
            continue;
        InstancingLayout layout;
        BuildInstancingLayout(selected, layout);
        layout.SetDefaults(&target.passes.data->sheet);
        // The matrices are in the block.
        if (layout.MaxInstances() > 0 && context.block != nullptr)
            DrawMeshInstancedFromBlock(layout, *context.block, buffers, range);
    }
}

// +4 mesh, +8 material, +12 sub-mesh (i16), +14 pass (i16), +16 argument buffer, +20 argument
// offset, +24 block.
void DrawMeshInstancedIndirectRecord(const Context& context, const std::uint8_t* record)
{
    const RecordTarget target(context, record, 4, Mesh::s_TypeRecord, "DrawMeshInstancedIndirect");
    if (!target)
        return;
    const std::uint32_t index = AddMeshNode(*context.queue, target.GetMesh(), Matrix4x4f::identity);
    context.device->SetWorldMatrixAndKind(Matrix4x4f::identity, 0);
    const auto arguments = ComputeBufferID(Read<std::uint32_t>(record, 16));
    const auto argumentsOffset = Read<std::uint32_t>(record, 20);
    ForEachMeshPass(context, target, index, kKeywordProceduralInstancingOn,
                    [&](const MeshBuffers& buffers, const DrawBufferRange& range) {
                        context.device->DrawFromBuffersIndirect(
                            buffers.indexBuffer, buffers.streams, buffers.strides,
                            int(buffers.streamCount), buffers.declaration, range.topology,
                            arguments, argumentsOffset);
                    });
}
} // namespace

void InstallCommandBufferNodeDraws()
{
    RenderingCommandBuffer::NodeDraws draws;
    draws.drawRenderer = &DrawRendererRecord;
    draws.drawMesh = &DrawMeshRecord;
    draws.drawMeshInstanced = &DrawMeshInstancedRecord;
    draws.drawMeshInstancedIndirect = &DrawMeshInstancedIndirectRecord;
    RenderingCommandBuffer::SetNodeDraws(draws);
}

void UninstallCommandBufferNodeDraws()
{
    RenderingCommandBuffer::SetNodeDraws(RenderingCommandBuffer::NodeDraws{});
}
