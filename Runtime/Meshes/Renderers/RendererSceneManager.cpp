#include "Runtime/Meshes/Renderers/RendererSceneManager.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <new>

namespace
{
RendererSceneManager* s_Manager = nullptr;
constexpr std::uint32_t kAllChangeKinds = 15;
constexpr std::uint32_t kMarkerKind = 1u << TransformChangeDispatch::kKindMarker;

struct JobBinding
{
    RendererUpdateJob job;
    RendererUpdateData* data;
};

void RunBatch(void* userData, int, const TransformAccess* entries, int count)
{
    const JobBinding& binding = *static_cast<const JobBinding*>(userData);
    binding.job(*binding.data, entries, count);
}

// Marks the renderer's own transform changed for the renderer systems it is interested in.
void MarkChangedForRenderers(Renderer& renderer, std::uint32_t systemMask)
{
    Transform* transform = renderer.GetOwnTransform();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (transform == nullptr || transform->GetHierarchy() == nullptr || dispatch == nullptr)
        return;
    TransformHierarchy& store = *transform->GetHierarchy();
    const std::int32_t node = transform->GetNodeIndex();
    const std::uint32_t bits = systemMask & store.interestedSystems[node];
    store.changedSystems[node] |= bits;
    store.changedUnion |= bits;
    dispatch->QueueHierarchy(store);
}
} // namespace

RendererSceneManager& GetRendererSceneManager()
{
    if (s_Manager == nullptr)
        CreateRendererSceneManager();
    return *s_Manager;
}

void CreateRendererSceneManager()
{
    if (s_Manager != nullptr)
        return;
    void* memory = LabelAllocate(sizeof(RendererSceneManager), alignof(RendererSceneManager),
                                 kMemRenderer, kAllocateOptionNone, __FILE__, __LINE__);
    s_Manager = new (memory) RendererSceneManager();
}

void DestroyRendererSceneManager()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->~RendererSceneManager();
    LabelFree(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

void RendererSceneManager::RegisterRendererType(RendererType type, RendererUpdateJob job,
                                                RendererCreateUpdateData create,
                                                RendererCreateUpdateDataForOne createForOne,
                                                RendererFreeUpdateData free)
{
    if (type >= kRendererTypeCount)
        return;
    RendererUpdateSlot& slot = m_Slots[type];
    slot.updateJob = job;
    slot.createData = create;
    slot.createDataForOne = createForOne;
    slot.freeData = free;
    for (int i = 0; i < kRendererTypeCount; ++i)
    {
        const RendererUpdateSlot& other = m_Slots[i];
        if (i == int(type) || other.system < 0)
            continue;
        if (other.updateJob == job && other.createData == create && other.freeData == free)
        {
            slot.system = other.system;
            slot.owner = false;
            return;
        }
    }
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    slot.system = dispatch != nullptr ? dispatch->RegisterSystem(kAllChangeKinds) : -1;
    slot.owner = slot.system >= 0;
    if (dispatch != nullptr)
        m_SystemMask = dispatch->KindSystems(kMarkerKind);
}

void RendererSceneManager::SetPreCullingCallback(RendererType type,
                                                 RendererPreCullingCallback callback)
{
    if (type < kRendererTypeCount)
        m_Slots[type].preCulling = callback;
}

void RendererSceneManager::EnableTransformInterest(Renderer& renderer)
{
    const std::int32_t system = m_Slots[renderer.GetRendererType()].system;
    Transform* transform = renderer.GetOwnTransform();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (system < 0 || transform == nullptr || transform->GetHierarchy() == nullptr ||
        dispatch == nullptr)
        return;
    dispatch->SetSystemInterest(*transform->GetHierarchy(), transform->GetNodeIndex(),
                                std::uint32_t(system), true);
    MarkChangedForRenderers(renderer, m_SystemMask);
}

void RendererSceneManager::DisableTransformInterest(Renderer& renderer)
{
    const std::int32_t system = m_Slots[renderer.GetRendererType()].system;
    Transform* transform = renderer.GetOwnTransform();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (system < 0 || transform == nullptr || transform->GetHierarchy() == nullptr ||
        dispatch == nullptr)
        return;
    dispatch->SetSystemInterest(*transform->GetHierarchy(), transform->GetNodeIndex(),
                                std::uint32_t(system), false);
}

void RendererSceneManager::MarkTransformDirty(Renderer& renderer)
{
    MarkChangedForRenderers(renderer, m_SystemMask);
}

bool RendererSceneManager::IsTransformUpToDate(const Renderer& renderer) const
{
    const std::int32_t system = m_Slots[renderer.GetRendererType()].system;
    const Transform* transform = renderer.GetOwnTransform();
    if (system < 0 || transform == nullptr || transform->GetHierarchy() == nullptr)
        return false;
    const TransformHierarchy& store = *transform->GetHierarchy();
    const std::uint32_t bit = 1u << system;
    const std::int32_t node = transform->GetNodeIndex();
    return (store.interestedSystems[node] & bit) != 0 && (store.changedSystems[node] & bit) == 0;
}

void RendererSceneManager::UpdateRendererNow(Renderer& renderer, RendererCullingScene& scene)
{
    const RendererUpdateSlot& slot = m_Slots[renderer.GetRendererType()];
    Transform* transform = renderer.GetOwnTransform();
    if (IsTransformUpToDate(renderer) || slot.createDataForOne == nullptr || transform == nullptr ||
        transform->GetHierarchy() == nullptr)
        return;
    RendererUpdateData* data = slot.createDataForOne(scene, renderer, kMemTempAlloc);
    data->frame = m_CurrentFrame;
    // An unregistered renderer has no node whose box the job could write.
    if (!renderer.IsInScene())
        data->nodeBounds = nullptr;
    const TransformAccess item{transform->GetHierarchy(), transform->GetNodeIndex()};
    slot.updateJob(*data, &item, 1);
    slot.freeData(data, kMemTempAlloc);
}

void RendererSceneManager::RunPreCullingCallbacks(RendererCullingScene& scene)
{
    for (const RendererUpdateSlot& slot : m_Slots)
        if (slot.preCulling != nullptr)
            slot.preCulling(scene, m_CurrentFrame);
}

void RendererSceneManager::PrepareForCulling(RendererCullingScene& scene)
{
    RendererUpdateData* data[kRendererTypeCount] = {};
    for (int i = 0; i < kRendererTypeCount; ++i)
        if (m_Slots[i].owner)
        {
            data[i] = m_Slots[i].createData(scene, kMemTempAlloc);
            data[i]->frame = m_CurrentFrame;
        }
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int i = 0; i < kRendererTypeCount; ++i)
            if (m_Slots[i].owner)
            {
                JobBinding binding{m_Slots[i].updateJob, data[i]};
                dispatch->GetAndClearChangedAsBatchedJobs(std::uint32_t(m_Slots[i].system),
                                                          &RunBatch, &binding, nullptr);
            }
    for (int i = 0; i < kRendererTypeCount; ++i)
        if (m_Slots[i].owner)
            m_Slots[i].freeData(data[i], kMemTempAlloc);
    if (m_LastResetFrame < m_CurrentFrame)
    {
        scene.ResetPreviousMatrices(m_LastResetFrame);
        m_LastResetFrame = m_CurrentFrame;
    }
}

RendererUpdateData* RendererSceneManager::CreateDefaultUpdateData(RendererCullingScene& scene,
                                                                  MemLabelIdentifier label)
{
    void* memory = LabelAllocate(sizeof(RendererUpdateData), alignof(RendererUpdateData), label,
                                 kAllocateOptionNone, __FILE__, __LINE__);
    auto* data = new (memory) RendererUpdateData();
    data->nodeBounds = scene.GetBoundsArray();
    return data;
}

RendererUpdateData* RendererSceneManager::CreateDefaultUpdateDataForOne(RendererCullingScene& scene,
                                                                        Renderer&,
                                                                        MemLabelIdentifier label)
{
    return CreateDefaultUpdateData(scene, label);
}

void RendererSceneManager::FreeUpdateData(RendererUpdateData* data, MemLabelIdentifier label)
{
    if (data == nullptr)
        return;
    data->~RendererUpdateData();
    LabelFree(data, label);
}

void UpdateRendererTransformFrom(Renderer& renderer, const Transform& placement,
                                 RendererUpdateData& data)
{
    Matrix4x4f world;
    placement.LocalToWorldMatrix(world);
    RendererTransformInfo& info = renderer.GetRendererDataForUpdate().transform;
    info.worldBounds = TransformAABB(info.localBounds, world);
    info.transformType =
        TransformHierarchy::WorldTransformType(*placement.GetHierarchy(), placement.GetNodeIndex());
    if (data.frame != renderer.m_TransformFrame)
    {
        info.previousWorldMatrix = renderer.m_TransformFrame == -1 ? world : info.worldMatrix;
        renderer.m_TransformFrame = data.frame;
    }
    info.worldMatrix = world;
    const std::int32_t handle = renderer.GetSceneHandle();
    if (data.nodeBounds != nullptr && handle >= 0)
        data.nodeBounds[handle] = info.worldBounds;
}

void UpdateRendererTransform(Renderer& renderer, RendererUpdateData& data)
{
    const Transform* placement = renderer.GetPlacementTransform();
    if (placement != nullptr && placement->GetHierarchy() != nullptr)
        UpdateRendererTransformFrom(renderer, *placement, data);
}

void UpdateRendererTransform(Renderer& renderer, const Transform& own, RendererUpdateData& data)
{
    if (renderer.IsStaticallyBatched())
        UpdateRendererTransform(renderer, data);
    else if (own.GetHierarchy() != nullptr)
        UpdateRendererTransformFrom(renderer, own, data);
}
