#include "Runtime/GI/RendererCullingScene.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <algorithm>

RendererCullingScene& GetRendererCullingScene()
{
    static RendererCullingScene scene;
    return scene;
}

std::int32_t RendererCullingScene::AddRenderer(BaseRenderer& renderer, std::int32_t* handleSlot)
{
    if (m_Locked)
    {
        for (Pending& pending : m_PendingAdds)
            if (pending.renderer == &renderer)
                return -1;
        m_PendingAdds.push_back({&renderer, handleSlot});
        return -1;
    }
    Node node;
    node.renderer = &renderer;
    node.layer = renderer.LayerOfOwner();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer.GetRendererData().transform.worldBounds);
    m_HandleSlots.push_back(handleSlot);
    return std::int32_t(m_Nodes.size() - 1);
}

void RendererCullingScene::RemoveRenderer(std::int32_t handle)
{
    if (handle < 0 || std::size_t(handle) >= m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return;
    }
    if (!m_Locked)
    {
        RemoveNow(handle);
        return;
    }
    if (m_Nodes[std::size_t(handle)].renderer != nullptr)
        CancelPendingAdd(*m_Nodes[std::size_t(handle)].renderer);
    Node& node = m_Nodes[std::size_t(handle)];
    if ((node.flags & kPendingRemoval) != 0)
        return;
    node.flags |= kPendingRemoval;
    m_PendingRemovals.push_back(handle);
}

void RendererCullingScene::RemoveNow(std::int32_t handle)
{
    const std::size_t index = std::size_t(handle);
    if (index < m_StaticCount)
    {
        m_Nodes[index] = Node{};
        m_Bounds[index] = AABB::zero;
        m_HandleSlots[index] = nullptr;
        return;
    }
    const std::size_t last = m_Nodes.size() - 1;
    if (index != last)
    {
        m_Nodes[index] = m_Nodes[last];
        m_Bounds[index] = m_Bounds[last];
        m_HandleSlots[index] = m_HandleSlots[last];
        if (m_HandleSlots[index] != nullptr)
            *m_HandleSlots[index] = handle;
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_HandleSlots.pop_back();
}

void RendererCullingScene::CancelPendingAdd(BaseRenderer& renderer)
{
    m_PendingAdds.erase(std::remove_if(m_PendingAdds.begin(), m_PendingAdds.end(),
                                       [&](const Pending& p) { return p.renderer == &renderer; }),
                        m_PendingAdds.end());
}

bool RendererCullingScene::IsPendingAdd(const BaseRenderer& renderer) const
{
    for (const Pending& pending : m_PendingAdds)
        if (pending.renderer == &renderer)
            return true;
    return false;
}

void RendererCullingScene::Unlock()
{
    m_Locked = false;
    std::vector<Pending> adds;
    adds.swap(m_PendingAdds);
    std::vector<std::int32_t> removals;
    removals.swap(m_PendingRemovals);
    // A renderer whose old node is still queued for removal is refreshed after the removals,
    // so that its new node is not the one removed.
    auto oldNodeQueued = [&](const Pending& pending)
    {
        for (std::int32_t handle : removals)
            if (m_Nodes[std::size_t(handle)].renderer == pending.renderer)
                return true;
        return false;
    };
    std::vector<Pending> later;
    for (const Pending& pending : adds)
    {
        if (oldNodeQueued(pending))
            later.push_back(pending);
        else if (m_Refresh != nullptr)
            m_Refresh(*pending.renderer);
    }
    // Highest handle first, so that moving the last node into a hole never moves a node that
    // is still to be removed.
    std::sort(removals.begin(), removals.end(), std::greater<std::int32_t>());
    for (std::int32_t handle : removals)
        if (std::size_t(handle) < m_Nodes.size())
            RemoveNow(handle);
    for (const Pending& pending : later)
        if (m_Refresh != nullptr)
            m_Refresh(*pending.renderer);
}

void RendererCullingScene::ResetPreviousMatrices(std::int32_t frame)
{
    for (Node& node : m_Nodes)
        if (node.renderer != nullptr && node.renderer->m_TransformFrame == frame)
            node.renderer->CopyWorldMatrix();
}

static_assert(RendererCullingScene::kVisibilityTypeCount == kRendererTypeCount,
              "one visibility callback array per renderer type");

bool RendererCullingScene::HasVisibilityCallbacks(int type) const
{
    return type >= 0 && type < kVisibilityTypeCount && m_Visibility[type].GetCount() > 0;
}

void RendererCullingScene::RunVisibilityCallbacks(int type, BaseRenderer* const* renderers,
                                                  int count, Camera* camera,
                                                  const Matrix4x4f& worldToCamera)
{
    if (count <= 0 || !HasVisibilityCallbacks(type))
        return;
    m_Visibility[type].Invoke(renderers, count, camera, worldToCamera);
}
