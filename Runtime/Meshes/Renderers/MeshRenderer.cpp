#include "Runtime/Meshes/Renderers/MeshRenderer.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/MeshMessages.h"
#include "Runtime/Meshes/Renderers/MeshBatchRenderNodes.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <new>

TypeRecord MeshRenderer::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kStreamsMetaFlags = 1;

void HandleMeshChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->UpdateLocalBounds();
}

void HandleMeshDeleted(Object* receiver, std::int32_t, MessageData&)
{
    auto* renderer = static_cast<MeshRenderer*>(receiver);
    renderer->ForgetMeshes();
    renderer->UpdateLocalBounds();
}

// Follows the cached pointer to the mesh the id names, moving the user node along.
void FollowMesh(Mesh*& cached, MeshUserNode& node, std::int32_t meshId)
{
    Mesh* mesh = PPtr<Mesh>(meshId).Get();
    if (mesh == cached)
        return;
    cached = mesh;
    node.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(node);
}

const SharedMeshBuffers& RecordOf(const QueuedRenderNode& node)
{
    return *static_cast<const SharedMeshBuffers*>(node.customData);
}
} // namespace

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode)
{
    m_MeshNode.owner = this;
    m_StreamMeshNode.owner = this;
    UpdateLocalBounds();
}

MeshRenderer::~MeshRenderer()
{
    m_MeshNode.Unlink();
    m_StreamMeshNode.Unlink();
}

void MeshRenderer::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMeshBounds, &HandleMeshChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMesh, &HandleMeshChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMeshDelete, &HandleMeshDeleted,
                             &Mesh::s_TypeRecord);
    GetRendererSceneManager().RegisterRendererType(
        kRendererMesh, &UpdateTransformsJob, &RendererSceneManager::CreateDefaultUpdateData,
        &RendererSceneManager::CreateDefaultUpdateDataForOne, &RendererSceneManager::FreeUpdateData);
}

void MeshRenderer::ReleaseBeforeDestroy()
{
    m_MeshNode.Unlink();
    m_StreamMeshNode.Unlink();
    m_CachedMesh = m_CachedStreamMesh = nullptr;
    Renderer::ReleaseBeforeDestroy();
}

void MeshRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    UpdateCachedMesh();
    Renderer::ActivateAfterLoad(awakeMode);
}

void MeshRenderer::SetSharedMeshID(std::int32_t meshId)
{
    m_CachedMeshId = meshId;
    UpdateCachedMesh();
}

void MeshRenderer::ForgetMeshes()
{
    m_CachedMesh = nullptr;
    m_CachedStreamMesh = nullptr;
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* before = m_CachedMesh;
    FollowMesh(m_CachedMesh, m_MeshNode, m_CachedMeshId);
    if (before != nullptr && before != m_CachedMesh)
        ClearStaticBatchInfo();
    FollowMesh(m_CachedStreamMesh, m_StreamMeshNode, m_AdditionalVertexStreams);
    UpdateLocalBounds();
}

void MeshRenderer::UpdateLocalBounds()
{
    SetLocalBounds(m_CachedMesh != nullptr ? ComputeLocalBounds(*m_CachedMesh) : AABB::zero);
    MarkTransformDirty();
}

AABB MeshRenderer::ComputeLocalBounds(const Mesh& mesh) const
{
    const std::uint32_t count = GetStaticBatchSubMeshCount();
    const std::uint32_t first = GetStaticBatchFirstSubMesh();
    const std::uint32_t subMeshes = mesh.GetSubMeshCount();
    if (count == 0 || subMeshes == 0)
        return mesh.GetBounds();
    // A range reaching past the mesh's sub-meshes is cut to those it has.
    if (first >= subMeshes)
        return mesh.GetBounds();
    const std::uint32_t last = std::min(first + count, subMeshes);
    if (last - first == 1)
        return mesh.GetSubMesh(first).localAABB;
    Vector3f low = mesh.GetSubMesh(first).localAABB.GetMin();
    Vector3f high = mesh.GetSubMesh(first).localAABB.GetMax();
    for (std::uint32_t i = first + 1; i < last; ++i)
    {
        const AABB& box = mesh.GetSubMesh(i).localAABB;
        low = Min(low, box.GetMin());
        high = Max(high, box.GetMax());
    }
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

std::int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return IsStaticallyBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    if (m_CachedMesh == nullptr)
        return -1;
    m_CachedMesh->FlushPendingChanges();
    if (m_CachedStreamMesh != nullptr)
        m_CachedStreamMesh->FlushPendingChanges();
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    node.meshId = std::uint32_t(m_CachedMesh->GetInstanceID()) & 0xFFFFFFu;
    void* memory = queue.GetScratch().Allocate(sizeof(SharedMeshBuffers));
    auto* record = new (memory) SharedMeshBuffers();
    SharedMeshBuffers::Acquire(*record, *m_CachedMesh, m_CachedStreamMesh, GetInstanceID());
    node.customData = record;
    node.draw = &DrawMeshRenderNode;
    node.batchDraw = &MeshBatchRenderNodes;
    node.subMeshBatchDraw = &MeshBatchRenderNodeSubMeshes;
    node.cleanup = &ReleaseMeshRenderNode;
    node.drawRange = &MeshRenderNodeDrawRange;
    return index;
}

void MeshRenderer::UpdateTransformsJob(RendererUpdateData& data, const TransformAccess* items,
                                       int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = items[i].hierarchy->transforms[items[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
            UpdateRendererTransform(*renderer, *transform, data);
    }
}

template <class TransferFunction>
void MeshRenderer::TransferFields(TransferFunction& transfer)
{
    PPtr<Mesh> streams(m_AdditionalVertexStreams);
    transfer.Transfer(streams, "m_AdditionalVertexStreams", kStreamsMetaFlags);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_AdditionalVertexStreams = streams.GetInstanceID();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        m_AdditionalVertexStreams = streams.GetInstanceID();
    }
}

DEFINE_FIELD_TRANSFERS(MeshRenderer, Renderer, TransferFields)

bool MeshRenderNodeDrawRange(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                             std::uint32_t channelMask, int subMeshIndex, MeshBuffers& buffers,
                             DrawBufferRange& range)
{
    return SharedMeshBuffers::GetDrawRange(RecordOf(queue.GetNode(nodeIndex)), channelMask,
                                           subMeshIndex, buffers, range, false);
}

void DrawMeshRenderNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                        std::uint32_t channelMask, int subMeshIndex)
{
    MeshBuffers buffers;
    DrawBufferRange range;
    if (!MeshRenderNodeDrawRange(queue, nodeIndex, channelMask, subMeshIndex, buffers, range))
        return;
    GetGfxDevice().DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                                    int(buffers.streamCount), &range, 1, buffers.declaration);
}

void DrawMeshRenderNodes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices, int count,
                         std::uint32_t channelMask, int subMeshIndex)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        const QueuedRenderNode& node = queue.GetNode(nodeIndices[i]);
        device.SetWorldMatrixAndKind(node.transform.worldMatrix, int(node.transform.transformType));
        DrawMeshRenderNode(queue, nodeIndices[i], channelMask, subMeshIndex);
    }
}

void ReleaseMeshRenderNode(RenderNodeQueue& queue, std::uint32_t nodeIndex)
{
    QueuedRenderNode& node = queue.GetNode(nodeIndex);
    if (node.customData == nullptr)
        return;
    auto* record = static_cast<SharedMeshBuffers*>(node.customData);
    SharedMeshBuffers::Release(*record);
    record->~SharedMeshBuffers();
    node.customData = nullptr;
}
