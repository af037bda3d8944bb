#include "Runtime/Meshes/Renderers/SkinnedMeshRendererManager.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/SkinDeformJob.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace
{
SkinnedMeshRendererManager* g_Manager = nullptr;

constexpr std::uint32_t kMinRenderersPerGroup = 8;
constexpr std::uint32_t kMaxGroups = 16;

int BitNumber(std::uint8_t bit)
{
    int n = 0;
    while ((bit >> n) != 1)
        ++n;
    return n;
}

// The batch data of one run of the renderer scene's update jobs: renderers that must be done on
// the main thread are collected, and the job marks the slots it updated.
struct SkinnedUpdateData : RendererUpdateData
{
    std::atomic<std::uint32_t> slowCount{0};
    std::uint32_t slowCapacity = 0;
    SkinnedMeshRenderer** slow = nullptr;
    std::atomic<std::uint8_t>* updated = nullptr;
    std::uint32_t slotCount = 0;
    bool pending = false;
};

struct BoundsGroups
{
    SkinnedMeshRenderer* const* renderers;
    std::uint32_t count;
    std::uint32_t groups;
    std::int32_t frame;
    AABB* nodeBounds;
};

void UpdateOneInJob(SkinnedMeshRenderer& renderer, std::int32_t frame, AABB* nodeBounds)
{
    const Matrix4x4f saved = renderer.GetRendererData().transform.worldMatrix;
    renderer.UpdateTransformInfoInJob();
    renderer.AdvanceMotionHistory(frame, saved);
    const std::int32_t handle = renderer.GetSceneHandle();
    if (nodeBounds != nullptr && handle >= 0)
        nodeBounds[handle] = renderer.GetRendererData().transform.worldBounds;
}

void UpdateOneOnMainThread(SkinnedMeshRenderer& renderer, std::int32_t frame, AABB* nodeBounds)
{
    const Matrix4x4f saved = renderer.GetRendererData().transform.worldMatrix;
    renderer.UpdateTransformInfo();
    renderer.AdvanceMotionHistory(frame, saved);
    const std::int32_t handle = renderer.GetSceneHandle();
    if (nodeBounds != nullptr && handle >= 0)
        nodeBounds[handle] = renderer.GetRendererData().transform.worldBounds;
}

void RunBoundsGroup(void* data, unsigned group)
{
    const auto& work = *static_cast<const BoundsGroups*>(data);
    const std::uint32_t begin = std::uint32_t(std::uint64_t(work.count) * group / work.groups);
    const std::uint32_t end = std::uint32_t(std::uint64_t(work.count) * (group + 1) / work.groups);
    for (std::uint32_t i = begin; i < end; ++i)
        UpdateOneInJob(*work.renderers[i], work.frame, work.nodeBounds);
}

std::uint32_t GroupCount(std::uint32_t items)
{
    const int workers = JobSystemExists() ? JobQueueThreadCount() : 0;
    if (workers <= 0)
        return 1;
    const std::uint32_t wanted = (items + kMinRenderersPerGroup - 1) / kMinRenderersPerGroup;
    return std::max<std::uint32_t>(
        1, std::min({std::uint32_t(2 * workers + 2), wanted, kMaxGroups}));
}

SkinnedMeshRenderer* SkinnedRendererOf(const TransformAccess& item)
{
    const Transform* transform = item.hierarchy->transforms[item.index];
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}
} // namespace

SkinnedMeshRendererManager::SkinnedMeshRendererManager()
    : m_Renderers(kMemDefault), m_Bits(kMemDefault), m_FreeSlots(kMemDefault)
{
    RendererSceneManager& scene = GetRendererSceneManager();
    scene.RegisterRendererType(kRendererSkinnedMesh, &UpdateChangedTransformsJob, &CreateUpdateData,
                               &CreateSingleUpdateData, &FinishUpdate);
    scene.SetPreCullingCallback(kRendererSkinnedMesh, &MarkAlwaysUpdatePending);
}

SkinnedMeshRendererManager::~SkinnedMeshRendererManager()
{
    for (SkinnedMeshRenderer* renderer : m_Renderers)
        if (renderer != nullptr)
            renderer->m_ManagerIndex = -1;
}

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager()
{
    return *g_Manager;
}

SkinnedMeshRendererManager* GetSkinnedMeshRendererManagerPtr()
{
    return g_Manager;
}

void CreateSkinnedMeshRendererManager()
{
    if (g_Manager == nullptr)
        g_Manager = new SkinnedMeshRendererManager();
}

void DestroySkinnedMeshRendererManager()
{
    if (g_Manager != nullptr)
        GetRendererSceneManager().SetPreCullingCallback(kRendererSkinnedMesh, nullptr);
    delete g_Manager;
    g_Manager = nullptr;
}

void SkinnedMeshRendererManager::SetBit(std::int32_t index, SlotBit bit, bool on)
{
    std::uint8_t& bits = m_Bits[std::size_t(index)];
    const bool was = (bits & bit) != 0;
    if (was == on)
        return;
    bits = std::uint8_t(on ? bits | bit : bits & ~bit);
    std::uint32_t& count = m_Counts[BitNumber(bit)];
    count = on ? count + 1 : count - 1;
}

bool SkinnedMeshRendererManager::HasBit(std::int32_t index, SlotBit bit) const
{
    return index >= 0 && std::size_t(index) < m_Bits.size() && (m_Bits[std::size_t(index)] & bit) != 0;
}

std::uint32_t SkinnedMeshRendererManager::CountOf(SlotBit bit) const
{
    return m_Counts[BitNumber(bit)];
}

SkinnedMeshRenderer* SkinnedMeshRendererManager::GetRenderer(std::int32_t index) const
{
    return index >= 0 && std::size_t(index) < m_Renderers.size() ? m_Renderers[std::size_t(index)]
                                                                 : nullptr;
}

void SkinnedMeshRendererManager::Register(SkinnedMeshRenderer& renderer)
{
    if (renderer.m_ManagerIndex >= 0)
        return;
    std::int32_t index;
    if (!m_FreeSlots.empty())
    {
        index = m_FreeSlots.back();
        m_FreeSlots.Resize(m_FreeSlots.size() - 1, false);
    }
    else
    {
        index = std::int32_t(m_Renderers.size());
        m_Renderers.PushBack(nullptr);
        m_Bits.PushBack(0);
    }
    m_Renderers[std::size_t(index)] = &renderer;
    renderer.m_ManagerIndex = index;
    SetBit(index, kRecordDirty, true);
    SetBit(index, kUpdateWhenOffscreen, renderer.GetUpdateWhenOffscreen());
    RefreshAlwaysUpdate(renderer);
}

void SkinnedMeshRendererManager::Unregister(SkinnedMeshRenderer& renderer)
{
    const std::int32_t index = renderer.m_ManagerIndex;
    if (index < 0)
        return;
    for (std::uint8_t bit = 1; bit != 0 && bit <= kBoundsPending; bit = std::uint8_t(bit << 1))
        SetBit(index, SlotBit(bit), false);
    m_Renderers[std::size_t(index)] = nullptr;
    m_FreeSlots.PushBack(index);
    renderer.m_ManagerIndex = -1;
}

void SkinnedMeshRendererManager::MarkRecordDirty(SkinnedMeshRenderer& renderer)
{
    if (renderer.m_ManagerIndex >= 0)
        SetBit(renderer.m_ManagerIndex, kRecordDirty, true);
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    if (renderer.m_ManagerIndex < 0)
        return;
    SetBit(renderer.m_ManagerIndex, kVisible, visible);
    RefreshAlwaysUpdate(renderer);
}

void SkinnedMeshRendererManager::SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool update)
{
    if (renderer.m_ManagerIndex < 0)
        return;
    SetBit(renderer.m_ManagerIndex, kUpdateWhenOffscreen, update);
    RefreshAlwaysUpdate(renderer);
}

void SkinnedMeshRendererManager::RefreshAlwaysUpdate(SkinnedMeshRenderer& renderer)
{
    const std::int32_t index = renderer.m_ManagerIndex;
    if (index < 0)
        return;
    SetBit(index, kBoundsEveryFrame,
           renderer.GetRootBoneID() != 0 || HasBit(index, kUpdateWhenOffscreen) ||
               HasBit(index, kVisible));
}

void SkinnedMeshRendererManager::StoreRecordBounds(SkinnedMeshRenderer&, const AABB&)
{
    // The bounds live in the renderer itself; the slot keeps no copy.
}

// --- Skinning --------------------------------------------------------------------------------

void SkinnedMeshRendererManager::SkinRenderers(dynamic_array<SkinnedMeshRenderer*>* out)
{
    dynamic_array<SkinnedMeshRenderer*> list(kMemTempAlloc);
    for (std::size_t i = 0; i < m_Renderers.size(); ++i)
        if (m_Renderers[i] != nullptr && m_Renderers[i]->GetCloth() == nullptr &&
            (m_Bits[i] & (kVisible | kUpdateWhenOffscreen)) != 0)
            list.PushBack(m_Renderers[i]);
    if (!list.empty())
        SkinRendererList(list.data(), list.size());
    if (out != nullptr)
        *out = list;
}

void SkinnedMeshRendererManager::SkinRendererList(SkinnedMeshRenderer* const* renderers,
                                                  std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (SkinDeformJob* job = renderers[i]->PrepareSkin(0))
            renderers[i]->DispatchSkin(*job);
}

void SkinnedMeshRendererManager::CollectClothRenderers(dynamic_array<SkinnedMeshRenderer*>& out)
{
    out.Clear();
    for (std::size_t i = 0; i < m_Renderers.size(); ++i)
        if (m_Renderers[i] != nullptr && m_Renderers[i]->GetCloth() != nullptr &&
            (m_Bits[i] & (kVisible | kUpdateWhenOffscreen)) != 0 &&
            m_Renderers[i]->PrepareClothSkin())
            out.PushBack(m_Renderers[i]);
}

void SkinnedMeshRendererManager::SkinClothRenderers(const dynamic_array<SkinnedMeshRenderer*>& list)
{
    for (SkinnedMeshRenderer* renderer : list)
        renderer->PassSkinToCloth(false);
}

void SkinnedMeshRendererManager::UploadClothRenderers(const dynamic_array<SkinnedMeshRenderer*>& list)
{
    for (SkinnedMeshRenderer* renderer : list)
        renderer->UploadClothVertices();
}

// --- Bounds ----------------------------------------------------------------------------------

void SkinnedMeshRendererManager::UpdateBounds(SkinnedMeshRenderer* const* renderers,
                                              std::size_t count, std::int32_t frame,
                                              AABB* nodeBounds, bool jobs)
{
    std::vector<SkinnedMeshRenderer*> clean;
    clean.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer& renderer = *renderers[i];
        const std::int32_t index = renderer.m_ManagerIndex;
        if (index < 0 || HasBit(index, kRecordDirty) || renderer.IsStoredBoundsDirty())
            UpdateOneOnMainThread(renderer, frame, nodeBounds);
        else
            clean.push_back(&renderer);
    }
    if (clean.empty())
        return;
    BoundsGroups work{clean.data(), std::uint32_t(clean.size()), 1, frame, nodeBounds};
    if (!jobs)
    {
        RunBoundsGroup(&work, 0);
        return;
    }
    work.groups = GroupCount(work.count);
    JobFence fence;
    ScheduleJobWithFence(fence, &RunBoundsGroup, &work, int(work.groups));
    CompleteJobFence(fence);
}

void SkinnedMeshRendererManager::MarkAlwaysUpdatePending(RendererCullingScene&, std::int32_t)
{
    SkinnedMeshRendererManager* manager = g_Manager;
    if (manager == nullptr || manager->CountOf(kBoundsEveryFrame) == 0)
        return;
    for (std::size_t i = 0; i < manager->m_Bits.size(); ++i)
        if ((manager->m_Bits[i] & kBoundsEveryFrame) != 0)
            manager->SetBit(std::int32_t(i), kBoundsPending, true);
}

RendererUpdateData* SkinnedMeshRendererManager::CreateUpdateData(RendererCullingScene& scene,
                                                                 MemLabelIdentifier label)
{
    SkinnedMeshRendererManager* manager = g_Manager;
    const std::uint32_t slots = manager != nullptr ? manager->GetSlotCount() : 0;
    // Records dirty since the last batch are rebuilt here, on the main thread: the per-bone
    // boxes the jobs read are built now. A renderer whose first bounds are still to be computed
    // keeps its bit and goes through the main thread.
    if (manager != nullptr && manager->CountOf(kRecordDirty) != 0)
        for (std::uint32_t i = 0; i < slots; ++i)
            if (manager->HasBit(std::int32_t(i), kRecordDirty))
            {
                SkinnedMeshRenderer* renderer = manager->m_Renderers[i];
                if (renderer == nullptr || renderer->IsStoredBoundsDirty())
                    continue;
                renderer->WarmBoundsCaches();
                manager->SetBit(std::int32_t(i), kRecordDirty, false);
            }
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(SkinnedUpdateData), alignof(SkinnedUpdateData));
    auto* data = new (memory) SkinnedUpdateData();
    data->nodeBounds = scene.GetBoundsArray();
    data->slotCount = slots;
    data->slowCapacity = slots + 1;
    data->slow = static_cast<SkinnedMeshRenderer**>(
        VELTA_MALLOC(label, sizeof(SkinnedMeshRenderer*) * data->slowCapacity));
    data->updated = static_cast<std::atomic<std::uint8_t>*>(
        VELTA_MALLOC(label, sizeof(std::atomic<std::uint8_t>) * std::max<std::uint32_t>(slots, 1)));
    for (std::uint32_t i = 0; i < slots; ++i)
        new (&data->updated[i]) std::atomic<std::uint8_t>(0);
    data->pending = manager != nullptr && manager->CountOf(kBoundsPending) != 0;
    return data;
}

RendererUpdateData* SkinnedMeshRendererManager::CreateSingleUpdateData(RendererCullingScene& scene,
                                                                       Renderer&,
                                                                       MemLabelIdentifier label)
{
    RendererUpdateData* data = CreateUpdateData(scene, label);
    static_cast<SkinnedUpdateData*>(data)->pending = false;
    return data;
}

void SkinnedMeshRendererManager::UpdateChangedTransformsJob(RendererUpdateData& base,
                                                            const TransformAccess* items, int count)
{
    auto& data = static_cast<SkinnedUpdateData&>(base);
    const SkinnedMeshRendererManager* manager = g_Manager;
    for (int i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer* renderer = SkinnedRendererOf(items[i]);
        if (renderer == nullptr)
            continue;
        const std::int32_t index = renderer->m_ManagerIndex;
        const bool slotUsable = manager != nullptr && index >= 0 &&
                                std::uint32_t(index) < data.slotCount &&
                                !manager->HasBit(index, kRecordDirty);
        if (!slotUsable || renderer->IsStoredBoundsDirty())
        {
            const std::uint32_t at = data.slowCount.fetch_add(1, std::memory_order_relaxed);
            if (at < data.slowCapacity)
                data.slow[at] = renderer;
            continue;
        }
        UpdateOneInJob(*renderer, data.frame, data.nodeBounds);
        data.updated[index].store(1, std::memory_order_relaxed);
    }
}

void SkinnedMeshRendererManager::FinishUpdate(RendererUpdateData* base, MemLabelIdentifier label)
{
    if (base == nullptr)
        return;
    auto* data = static_cast<SkinnedUpdateData*>(base);
    SkinnedMeshRendererManager* manager = g_Manager;
    const std::uint32_t slow = std::min(data->slowCount.load(), data->slowCapacity);
    for (std::uint32_t i = 0; i < slow; ++i)
    {
        SkinnedMeshRenderer& renderer = *data->slow[i];
        UpdateOneOnMainThread(renderer, data->frame, data->nodeBounds);
        if (manager != nullptr && renderer.m_ManagerIndex >= 0 &&
            std::uint32_t(renderer.m_ManagerIndex) < data->slotCount)
            data->updated[renderer.m_ManagerIndex].store(1);
    }
    if (data->pending && manager != nullptr)
    {
        std::vector<SkinnedMeshRenderer*> remaining;
        for (std::uint32_t i = 0; i < data->slotCount; ++i)
            if (manager->HasBit(std::int32_t(i), kBoundsPending))
            {
                manager->SetBit(std::int32_t(i), kBoundsPending, false);
                if (data->updated[i].load() == 0 && manager->m_Renderers[i] != nullptr)
                    remaining.push_back(manager->m_Renderers[i]);
            }
        manager->UpdateBounds(remaining.data(), remaining.size(), data->frame, data->nodeBounds,
                              true);
    }
    VELTA_FREE(label, data->updated);
    VELTA_FREE(label, data->slow);
    data->~SkinnedUpdateData();
    VELTA_FREE(label, data);
}
