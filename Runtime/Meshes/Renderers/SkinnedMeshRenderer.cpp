#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Meshes/MeshMessages.h"
#include "Runtime/Meshes/Renderers/RendererAnimationBindings.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRendererManager.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SkinDeformJob.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/ICloth.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

TypeRecord SkinnedMeshRenderer::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kPlainFlag = 1;
constexpr int kSkinningFrameSlot = 83;
constexpr float kMinActiveWeight = 1e-4f;
constexpr std::uint32_t kStackMatrices = 31;

void HandleMeshChanged(Object* receiver, std::int32_t, MessageData&)
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*static_cast<SkinnedMeshRenderer*>(receiver));
}

void HandleMeshDeleted(Object* receiver, std::int32_t, MessageData&)
{
    auto* renderer = static_cast<SkinnedMeshRenderer*>(receiver);
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*renderer);
    renderer->SetMesh(nullptr);
}

// A transform already in memory (no load on demand), for the paths that run in jobs.
Transform* LoadedTransform(std::int32_t id)
{
    if (id == 0)
        return nullptr;
    const InstanceIdMap* map = GetInstanceIdMap();
    Object* object = map != nullptr ? map->Find(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Transform::s_TypeRecord)
               ? static_cast<Transform*>(object)
               : nullptr;
}

template <class T, class TransferFunction>
void TransferReference(TransferFunction& transfer, std::int32_t& id, const char* name,
                       TransferMetaFlags flags)
{
    PPtr<T> reference(id);
    transfer.Transfer(reference, name, flags);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            id = reference.GetInstanceID();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        id = reference.GetInstanceID();
    }
}

// Matrices of a bounds or skin computation: on the stack up to 31, else on the heap.
class MatrixScratch
{
public:
    explicit MatrixScratch(std::uint32_t count)
    {
        if (count > kStackMatrices)
            m_Heap.resize(count);
        m_Data = count > kStackMatrices ? m_Heap.data() : m_Stack;
    }
    Matrix4x4f* data() { return m_Data; }

private:
    Matrix4x4f m_Stack[kStackMatrices];
    std::vector<Matrix4x4f> m_Heap;
    Matrix4x4f* m_Data;
};

bool ValidBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return !(box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) &&
           !(box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

void GrowBox(MinMaxAABB& into, const AABB& box)
{
    into.Encapsulate(box.GetMin());
    into.Encapsulate(box.GetMax());
}

// What a skinned node draws from: the mesh's buffers with stream 0 replaced by the deformed
// vertices (and last frame's deformed vertices as the extra stream, for motion vectors).
const SharedMeshBuffers& MeshRecordOf(const QueuedRenderNode& node)
{
    return *static_cast<const SharedMeshBuffers*>(node.customData);
}

// The deformed vertices, with last frame's as the extra stream when `withPrevious` and the
// renderer keeps them.
void DrawSkinnedNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                     std::uint32_t channelMask, int subMeshIndex, bool withPrevious)
{
    const SharedMeshBuffers& record = MeshRecordOf(queue.GetNode(nodeIndex));
    if (record.replacementStream == nullptr || record.replacementStream->GetBuffer() == nullptr)
        return;
    MeshBuffers buffers;
    DrawBufferRange range;
    if (!SharedMeshBuffers::GetDrawRange(record, channelMask, subMeshIndex, buffers, range, false,
                                         withPrevious) ||
        buffers.streamCount == 0)
        return;
    GetGfxDevice().DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                                    int(buffers.streamCount), &range, 1, buffers.declaration);
}

void DrawSkinnedNodePlain(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                          std::uint32_t channelMask, int subMeshIndex)
{
    DrawSkinnedNode(queue, nodeIndex, channelMask, subMeshIndex, false);
}

void DrawSkinnedNodeWithPrevious(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                 std::uint32_t channelMask, int subMeshIndex)
{
    DrawSkinnedNode(queue, nodeIndex, channelMask, subMeshIndex, true);
}

void DrawSkinnedNodesPlain(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                           int count, std::uint32_t channelMask, int subMeshIndex)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        const QueuedRenderNode& node = queue.GetNode(nodeIndices[i]);
        device.SetWorldMatrixAndKind(node.transform.worldMatrix, int(node.transform.transformType));
        DrawSkinnedNodePlain(queue, nodeIndices[i], channelMask, subMeshIndex);
    }
}

void ReleaseSkinnedNode(RenderNodeQueue& queue, std::uint32_t nodeIndex)
{
    QueuedRenderNode& node = queue.GetNode(nodeIndex);
    if (node.customData == nullptr)
        return;
    auto* record = static_cast<SharedMeshBuffers*>(node.customData);
    SharedMeshBuffers::Release(*record);
    record->~SharedMeshBuffers();
    node.customData = nullptr;
}

void UpdateVisibleSkins()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || !device->IsDeviceUsable())
        return;
    SkinnedMeshRenderer::SkinVisibleRenderers();
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_Bones(kMemDynamicArray),
      m_BlendShapeWeights(label), m_CpuSkinnedVertices(kMemDynamicArray)
{
    m_MeshNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (m_BoundAnimator != nullptr)
        m_BoundAnimator->RemoveEventListener(&OnAnimatorEvent, this);
    CompleteJobFence(m_AnimatorSkinFence);
    ReleaseClothSkin();
    WaitForSkinJob();
    m_MeshNode.Unlink();
    ReleaseSkinnedBuffers();
}

void SkinnedMeshRenderer::InitializeClass()
{
    BlendshapePropertyBinding::Register();
    CreateSkinnedMeshRendererManager();
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMeshDelete, &HandleMeshDeleted,
                             &Mesh::s_TypeRecord);
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMesh, &HandleMeshChanged, nullptr);
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    PlayerLoopSlotTable[kSkinningFrameSlot] = &UpdateVisibleSkins;
}

void SkinnedMeshRenderer::CleanupClass()
{
    BlendshapePropertyBinding::Unregister();
    if (PlayerLoopSlotTable[kSkinningFrameSlot] == &UpdateVisibleSkins)
        PlayerLoopSlotTable[kSkinningFrameSlot] = nullptr;
    DestroySkinnedMeshRendererManager();
}

void SkinnedMeshRenderer::ReleaseBeforeDestroy()
{
    SetCloth(nullptr);
    WaitForSkinJob();
    UnbindAnimator();
    m_MeshNode.Unlink();
    m_CachedMesh = nullptr;
    ReleaseSkinnedBuffers();
    Renderer::ReleaseBeforeDestroy();
}

void SkinnedMeshRenderer::ReleaseSkinnedBuffers()
{
    for (SharedGfxBuffer** buffer : {&m_SkinnedBuffer, &m_PreviousSkinnedBuffer})
        if (*buffer != nullptr)
        {
            (*buffer)->Release();
            *buffer = nullptr;
        }
}

void SkinnedMeshRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Renderer::ActivateAfterLoad(awakeMode);
    RefreshCachedMesh();
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    if (m_ManagerIndex >= 0)
    {
        manager.MarkRecordDirty(*this);
        manager.SetUpdateWhenOffscreen(*this, m_UpdateWhenOffscreen);
    }
    if (m_PreviousSkinnedBuffer != nullptr)
    {
        m_PreviousSkinnedBuffer->Release();
        m_PreviousSkinnedBuffer = nullptr;
    }
}

void SkinnedMeshRenderer::ResetToDefaults()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*this);
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_SkinnedMotionVectors = true;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::Deactivate(std::int32_t kind)
{
    if (m_Cloth != nullptr)
        if (ICloth* cloth = GetIClothInterface())
            cloth->FinishClothStep();
    Renderer::Deactivate(kind);
    UnbindAnimator();
}

void SkinnedMeshRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    m_NeedsSkinning = true;
    if (m_UpdateWhenOffscreen || m_RootBone != 0)
        MarkTransformDirty();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SetVisible(*this, true);
}

void SkinnedMeshRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SetVisible(*this, false);
}

void SkinnedMeshRenderer::RendererWasAdded()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->Register(*this);
}

void SkinnedMeshRenderer::RendererWasRemoved()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->Unregister(*this);
}

void SkinnedMeshRenderer::CopyWorldMatrix()
{
    BaseRenderer::CopyWorldMatrix();
    if (m_SkinnedMotionVectors)
        std::swap(m_SkinnedBuffer, m_PreviousSkinnedBuffer);
}

Mesh* SkinnedMeshRenderer::GetMesh()
{
    return PPtr<Mesh>(m_Mesh).Get();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*this);
    m_Mesh = mesh != nullptr ? mesh->GetInstanceID() : 0;
    // Bounds kept for another mesh say nothing of this one.
    m_DirtyAABB = true;
    RefreshCachedMesh();
}

void SkinnedMeshRenderer::SetBones(const std::int32_t* transformIds, std::size_t count)
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*this);
    m_Bones.Resize(count, true);
    for (std::size_t i = 0; i < count; ++i)
        m_Bones[i] = PPtr<Transform>(transformIds[i]);
    m_DirtyAABB = true;
    if (count > 0)
        UnbindAnimator();
}

void SkinnedMeshRenderer::SetRootBone(std::int32_t transformId)
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->MarkRecordDirty(*this);
    m_RootBone = transformId;
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->RefreshAlwaysUpdate(*this);
    MarkTransformDirty();
}

Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Transform* root = LoadedTransform(m_RootBone))
        return root;
    return GetPlacementTransform();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    if (m_ManagerIndex >= 0)
    {
        manager.MarkRecordDirty(*this);
        manager.SetUpdateWhenOffscreen(*this, update);
    }
    m_UpdateWhenOffscreen = update;
}

int SkinnedMeshRenderer::GetEffectiveQuality() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* settings = GetQualitySettings();
    if (settings == nullptr || settings->GetLevelCount() == 0)
        return 4;
    return settings->GetCurrent().blendWeights;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(std::uint32_t index) const
{
    if (index < std::min<std::size_t>(m_BlendShapeWeights.size(), m_BlendShapeCount))
        return m_BlendShapeWeights[index];
    return 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(std::uint32_t index, float weight)
{
    if (index >= m_BlendShapeCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)",
                      int(index), int(m_BlendShapeCount));
        ErrorStringObject(static_cast<const char*>(message), GetInstanceID());
        return;
    }
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.ResizeFill(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[index] = weight;
}

std::uint32_t SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    std::uint32_t n = std::uint32_t(std::min<std::size_t>(m_BlendShapeCount, m_BlendShapeWeights.size()));
    while (n > 0 && !(m_BlendShapeWeights[n - 1] > kMinActiveWeight))
        --n;
    return n;
}

void SkinnedMeshRenderer::RefreshCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_Mesh).Get();
    m_BlendShapeCount = mesh != nullptr ? std::uint32_t(mesh->m_Shapes.channels.size()) : 0;
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        MarkTransformDirty();
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshNode);
        if (m_Cloth != nullptr)
            ReskinForCloth();
    }
    UnbindAnimator();
}

// --- Deformation -----------------------------------------------------------------------------

bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, std::uint32_t count,
                                               bool loaded) const
{
    if (count == 0 || count > m_Bones.size())
        return false;
    bool resolved = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::int32_t id = m_Bones[i].GetInstanceID();
        const Transform* bone = loaded ? LoadedTransform(id) : PPtr<Transform>(id).Get();
        if (bone != nullptr && bone->GetHierarchy() != nullptr)
        {
            bone->LocalToWorldMatrix(out[i]);
            resolved = true;
        }
        else
        {
            out[i] = Matrix4x4f::identity;
        }
    }
    return resolved;
}

bool SkinnedMeshRenderer::ComputeSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out,
                                              std::uint32_t count) const
{
    if (m_CachedMesh == nullptr || count > m_CachedMesh->GetBindPoseCount())
        return false;
    if (!GetBoneWorldMatrices(out, count, false))
        return false;
    MultiplyMatrixArrayWithBase4x4(root, out, m_CachedMesh->GetBindPoses(), out, int(count));
    return true;
}

SharedGfxBuffer* SkinnedMeshRenderer::EnsureSkinnedBuffer()
{
    const VertexData& vertices = m_CachedMesh->GetVertexData();
    GfxBufferDesc wanted;
    wanted.stride = vertices.GetStream(0).stride;
    wanted.size = wanted.stride * vertices.GetVertexCount();
    wanted.target = kGfxBufferTargetVertex;
    wanted.mode = kGfxBufferModeDynamic;
    if (m_SkinnedBuffer != nullptr && m_SkinnedBuffer->FitsUnshared(wanted))
        return m_SkinnedBuffer;
    WaitForSkinJob();
    if (m_SkinnedBuffer != nullptr)
        m_SkinnedBuffer->Release();
    m_SkinnedBuffer = SharedGfxBuffer::Create(wanted);
    return m_SkinnedBuffer;
}

void SkinnedMeshRenderer::StoreSkinStreamLayout(SkinDeformJob& job) const
{
    const VertexData& vertices = m_CachedMesh->GetVertexData();
    const VertexStreamLayout& stream = vertices.GetStream(0);
    job.source = vertices.GetData() + stream.offset;
    job.sourceStride = job.destinationStride = stream.stride;
    const ChannelInfo& normal = vertices.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kVertexChannelTangent);
    // Only channels of the deformed stream are deformed.
    job.hasNormals = vertices.HasChannel(kVertexChannelNormal) && normal.stream == 0 &&
                     normal.format == kVertexFormatFloat;
    job.hasTangents = vertices.HasChannel(kVertexChannelTangent) && tangent.stream == 0 &&
                      tangent.format == kVertexFormatFloat;
    job.normalOffset = job.hasNormals ? normal.offset : 0;
    job.tangentOffset = job.hasTangents ? tangent.offset : 0;
}

SkinDeformJob* SkinnedMeshRenderer::PrepareSkin(std::uint32_t flags)
{
    m_NeedsSkinning = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0 ||
        mesh->GetVertexData().GetData() == nullptr)
        return nullptr;
    const std::uint32_t active = GetActiveBlendShapeCount();
    const std::uint32_t bindPoses = mesh->GetBindPoseCount();
    if (bindPoses > 0 && !mesh->GetHighestBoneIndexBelow(std::int32_t(bindPoses)))
    {
        ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
        return nullptr;
    }
    // Without bones assigned, the animator above drives the bones, or nothing skins the mesh.
    const bool fromAnimator = bindPoses > 0 && mesh->HasBoneWeights() && UsesAnimatorSkinning();
    const bool boneSkinning = bindPoses > 0 && mesh->HasBoneWeights() && (!m_Bones.empty() || fromAnimator);
    if (bindPoses > 0 && mesh->HasBoneWeights() && !boneSkinning)
        return nullptr;
    // Without bones a cloth's skin still takes the root's scale, in the root's own frame.
    SkinDeformJob* job = SkinDeformJob::Create(boneSkinning ? std::int32_t(bindPoses) : 0,
                                               std::int32_t(active), m_Cloth != nullptr);
    job->vertexCount = mesh->GetVertexCount();
    if (boneSkinning)
    {
        job->bonesPerVertex = GetEffectiveQuality();
        if (job->bonesPerVertex != 1 && job->bonesPerVertex != 2)
            job->bonesPerVertex = 4;
        job->influences = mesh->GetSkinData(job->bonesPerVertex);
        const Transform* root = GetActualRootBone();
        const Matrix4x4f rootMatrix =
            root != nullptr ? root->WorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        if (!fromAnimator && !ComputeSkinMatrices(rootMatrix, job->boneMatrices, bindPoses))
        {
            job->Release();
            return nullptr;
        }
    }
    else
    {
        job->boneCount = 0;
        job->influences = nullptr;
        if (const Transform* root = GetActualRootBone(); m_Cloth != nullptr && root != nullptr)
            job->boneMatrices[0] = root->WorldToLocalMatrixNoScale() * root->LocalToWorldMatrix();
    }
    if (active > 0)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + active,
                  job->blendWeights);
        job->blendShapes = &mesh->m_Shapes;
    }
    else
    {
        job->blendChannelCount = 0;
    }
    StoreSkinStreamLayout(*job);
    if ((flags & kSkinNoDeviceBuffer) == 0 && EnsureSkinnedBuffer() == nullptr)
    {
        job->Release();
        return nullptr;
    }
    if ((flags & kSkinToCpuVertices) != 0)
    {
        m_CpuSkinnedVertices.Resize(std::size_t(job->vertexCount) * job->destinationStride, true);
        job->destination = m_CpuSkinnedVertices.data();
    }
    // Last, so that nothing above drops the record while the animator job writes its matrices.
    if (fromAnimator && !ScheduleAnimatorSkin(*job))
    {
        job->Release();
        return nullptr;
    }
    return job;
}

void SkinnedMeshRenderer::RunSkinFill(void* entries, unsigned)
{
    auto* fill = reinterpret_cast<SkinFill*>(entries);
    SkinDeformJob* job = fill->job;
    job->alternativeDestination = fill->output.vertices;
    SkinDeformJob::Execute(job);
}

void SkinnedMeshRenderer::WaitForSkinJob()
{
    if (m_GeometryJobFence == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->WaitGeometryFillJob(m_GeometryJobFence);
    m_GeometryJobFence = 0;
}

void SkinnedMeshRenderer::DispatchSkin(SkinDeformJob& job)
{
    WaitForSkinJob();
    GfxDevice& device = GetGfxDevice();
    job.mesh = m_CachedMesh->AcquireSharedData();
    job.releaseAfterRun = 1;
    // Without a mapped buffer the job writes nowhere.
    job.destination = nullptr;
    m_GeometryJobFence = device.GetGeometryJobTasks().AllocateHandle();
    m_SkinFill = SkinFill{};
    m_SkinFill.job = &job;
    m_SkinFill.entry.handle = m_GeometryJobFence;
    m_SkinFill.entry.output = &m_SkinFill.output;
    m_SkinFill.entry.vertexBuffer = m_SkinnedBuffer->GetBuffer();
    m_SkinFill.entry.vertexSize = m_SkinnedBuffer->GetDesc().size;
    device.ScheduleVertexBufferFillJobs(&RunSkinFill, &m_SkinFill.entry, 1);
}

bool SkinnedMeshRenderer::SkinImmediate()
{
    SkinDeformJob* job = PrepareSkin(0);
    if (job == nullptr)
        return false;
    DispatchSkin(*job);
    return true;
}

void SkinnedMeshRenderer::SkinVisibleRenderers()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SkinRenderers(nullptr);
}

int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    if (m_CachedMesh == nullptr)
        return -1;
    m_CachedMesh->FlushPendingChanges();
    const bool hasBuffer = m_SkinnedBuffer != nullptr && m_SkinnedBuffer->GetBuffer() != nullptr;
    // A cloth's vertices come from the cloth step only.
    if (m_Cloth != nullptr && !hasBuffer)
        return -1;
    if (m_Cloth == nullptr && (m_NeedsSkinning || !hasBuffer))
        if (!SkinImmediate())
            return -1;
    WaitForSkinJob();
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    node.meshId = std::uint32_t(m_CachedMesh->GetInstanceID()) & 0xFFFFFFu;
    void* memory = queue.GetScratch().Allocate(sizeof(SharedMeshBuffers));
    auto* record = new (memory) SharedMeshBuffers();
    SharedGfxBuffer* previous = m_SkinnedMotionVectors ? m_PreviousSkinnedBuffer : nullptr;
    SharedMeshBuffers::Acquire(*record, *m_CachedMesh, nullptr, GetInstanceID(), m_SkinnedBuffer,
                               previous);
    node.customData = record;
    node.draw = &DrawSkinnedNodePlain;
    node.batchDraw = &DrawSkinnedNodesPlain;
    node.motionVectorDraw = &DrawSkinnedNodeWithPrevious;
    if (m_SkinnedMotionVectors)
        node.block.settings |= RendererSettingsBits::kHasLastPositionData;
    node.cleanup = &ReleaseSkinnedNode;
    return index;
}

// --- Bounds ----------------------------------------------------------------------------------

void SkinnedMeshRenderer::WarmBoundsCaches()
{
    if (m_CachedMesh != nullptr && m_CachedMesh->GetBindPoseCount() > 0)
        m_CachedMesh->GetCachedBonesBounds();
}

bool SkinnedMeshRenderer::ComputeBonesBounds(const Matrix4x4f* matrices, std::uint32_t count,
                                             MinMaxAABB& out, bool cachedOnly) const
{
    if (m_CachedMesh == nullptr)
        return false;
    const bool indicesFit = cachedOnly
                                ? m_CachedMesh->GetHighestBoneIndexBelowCached(std::int32_t(count))
                                : m_CachedMesh->GetHighestBoneIndexBelow(std::int32_t(count));
    if (!indicesFit)
        return false;
    const dynamic_array<MinMaxAABB>& boxes =
        cachedOnly ? m_CachedMesh->PeekCachedBonesBounds() : m_CachedMesh->GetCachedBonesBounds();
    if (boxes.size() < count)
        return false;
    const float inf = std::numeric_limits<float>::infinity();
    out = MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    for (std::uint32_t i = 0; i < count; ++i)
        if (ValidBox(boxes[i]))
            GrowBox(out, TransformAABB(AABB(boxes[i]), matrices[i]));
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    WarmBoundsCaches();
    ComputeTransformInfo(false);
}

void SkinnedMeshRenderer::UpdateTransformInfoInJob()
{
    ComputeTransformInfo(true);
}

void SkinnedMeshRenderer::ComputeTransformInfo(bool inJob)
{
    const Transform* root = GetActualRootBone();
    if (root == nullptr || root->GetHierarchy() == nullptr)
        return;
    RendererTransformInfo& info = m_RendererData.transform;
    Vector3f position;
    Quaternionf rotation;
    root->WorldPositionAndRotation(position, rotation);
    const std::uint32_t kind = root->WorldTransformType();
    const Matrix4x4f full = root->LocalToWorldMatrix();
    Matrix4x4f rigid;
    rigid.SetTR(position, rotation);
    const bool bonePath = m_CachedMesh == nullptr || m_CachedMesh->HasBoneWeights();
    const bool useRigid = bonePath || kind == 0 || m_Cloth != nullptr;
    info.worldMatrix = useRigid ? rigid : full;
    info.transformType = useRigid ? (kind & 4u) : kind;
    if (GetEffectiveQuality() != 1)
        info.transformType |= 2u;

    const std::uint32_t bones =
        m_CachedMesh != nullptr ? std::min<std::uint32_t>(m_CachedMesh->GetBindPoseCount(),
                                                          std::uint32_t(m_Bones.size()))
                                : 0;
    if (m_UpdateWhenOffscreen && bonePath && bones > 0)
    {
        MatrixScratch matrices(bones);
        MinMaxAABB box;
        if (GetBoneWorldMatrices(matrices.data(), bones, inJob) &&
            ComputeBonesBounds(matrices.data(), bones, box, inJob))
        {
            info.worldBounds = AABB(box);
            info.localBounds = InverseTransformAABB(info.worldBounds, position, rotation);
            // The first bones-driven bounds also stand for the stored ones, so that the renderer
            // leaves the main-thread path.
            if (m_DirtyAABB)
            {
                m_AABB = info.localBounds;
                m_DirtyAABB = false;
            }
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (bonePath)
        {
            MatrixScratch matrices(std::max<std::uint32_t>(bones, 1));
            MinMaxAABB box;
            const Matrix4x4f toRoot = root->WorldToLocalMatrix();
            if (bones > 0 && GetBoneWorldMatrices(matrices.data(), bones, inJob))
            {
                for (std::uint32_t i = 0; i < bones; ++i)
                    matrices.data()[i] = toRoot * matrices.data()[i];
            }
            if (bones > 0 && ComputeBonesBounds(matrices.data(), bones, box, inJob) && ValidBox(box))
            {
                m_AABB = AABB(box);
                m_DirtyAABB = false;
                if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->StoreRecordBounds(*this, m_AABB);
            }
            else
            {
                m_AABB = AABB::zero;
            }
        }
        else
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
    }
    info.localBounds = m_AABB;
    info.worldBounds = kind == 0 ? TransformAABBByPositionRotation(m_AABB, position, rotation)
                                 : TransformAABB(m_AABB, full);
    if (useRigid && kind != 0)
    {
        Matrix4x4f inverseRigid;
        inverseRigid.SetTRInverse(position, rotation);
        info.localBounds = TransformAABB(m_AABB, inverseRigid * full);
    }
}

void SkinnedMeshRenderer::AdvanceMotionHistory(std::int32_t frame, const Matrix4x4f& saved)
{
    if (m_TransformFrame == frame)
        return;
    RendererTransformInfo& info = m_RendererData.transform;
    info.previousWorldMatrix = m_TransformFrame == -1 ? info.worldMatrix : saved;
    if (m_SkinnedMotionVectors)
        std::swap(m_SkinnedBuffer, m_PreviousSkinnedBuffer);
    m_TransformFrame = frame;
}

// --- Stored form -----------------------------------------------------------------------------

template <class TransferFunction>
void SkinnedMeshRenderer::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Transfer(m_SkinnedMotionVectors, "m_SkinnedMotionVectors");
    transfer.Align();
    TransferReference<Mesh>(transfer, m_Mesh, "m_Mesh", 0);
    transfer.Transfer(m_Bones, "m_Bones", kPlainFlag);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    TransferReference<Transform>(transfer, m_RootBone, "m_RootBone", 0);
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kPlainFlag);
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS(SkinnedMeshRenderer, Renderer, TransferFields)
