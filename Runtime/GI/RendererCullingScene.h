#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Utilities/CallbackArray.h"

#include <cstdint>
#include <vector>

class BaseRenderer;
class Camera;
class Matrix4x4f;

// The renderers that cameras cull: one node per registered renderer, with the node's world box
// kept apart so that culling walks a plain array. While culling runs the scene is locked;
// additions and removals then wait in queues until the lock ends.
class RendererCullingScene
{
public:
    // Bits of a node's flags word.
    static constexpr std::uint32_t kLODGroupIndexMask = 0x0FFFFFFF;
    static constexpr std::uint32_t kWantsWillRenderObject = 1u << 28;
    static constexpr std::uint32_t kPendingRemoval = 1u << 29;
    static constexpr int kCastShadowsShift = 30;

    struct Node
    {
        BaseRenderer* renderer = nullptr;
        std::int32_t layer = 0;
        std::uint32_t flags = 0;
        std::uint16_t lodManagerIndex = 0;
        std::uint8_t lodMask = 0;
    };

    // Called for a renderer whose addition waited for the lock to end.
    using RefreshCallback = void (*)(BaseRenderer& renderer);
    // The renderer's handle in the scene, which the scene rewrites when it moves the node.
    using HandleSlot = std::int32_t* (*)(BaseRenderer& renderer);
    // Told which renderers of one type a camera sees: (renderers, count, camera,
    // world-to-camera matrix).
    using VisibilityCallbacks =
        CallbackArray<BaseRenderer* const*, int, Camera*, const Matrix4x4f&>;
    // One callback array per renderer type.
    static constexpr int kVisibilityTypeCount = 10;

    // The new node's index, or -1 while locked (the renderer then waits in the queue).
    std::int32_t AddRenderer(BaseRenderer& renderer, std::int32_t* handleSlot);
    // While locked the node is marked and its removal queued.
    void RemoveRenderer(std::int32_t handle);
    void CancelPendingAdd(BaseRenderer& renderer);
    // Every node whose renderer was last moved in that frame copies its world matrix into its
    // previous-frame matrix.
    void ResetPreviousMatrices(std::int32_t frame);

    void Lock() { m_Locked = true; }
    // Ends the lock and applies what waited.
    void Unlock();
    bool IsLocked() const { return m_Locked; }

    std::size_t GetNodeCount() const { return m_Nodes.size(); }
    Node& GetNode(std::int32_t handle) { return m_Nodes[std::size_t(handle)]; }
    const Node& GetNode(std::int32_t handle) const { return m_Nodes[std::size_t(handle)]; }
    AABB* GetBoundsArray() { return m_Bounds.data(); }
    const AABB& GetBounds(std::int32_t handle) const { return m_Bounds[std::size_t(handle)]; }
    bool IsPendingAdd(const BaseRenderer& renderer) const;

    void SetRefreshCallback(RefreshCallback callback) { m_Refresh = callback; }

    // The callbacks of a renderer type (0 to kVisibilityTypeCount - 1).
    VisibilityCallbacks& GetVisibilityCallbacks(int type) { return m_Visibility[type]; }
    bool HasVisibilityCallbacks(int type) const;
    // Calls the type's callbacks with the renderers; nothing for an empty list or a type out
    // of range.
    void RunVisibilityCallbacks(int type, BaseRenderer* const* renderers, int count, Camera* camera,
                                const Matrix4x4f& worldToCamera);
    // The first nodes belong to the occlusion data and are only emptied on removal.
    void SetStaticNodeCount(std::size_t count) { m_StaticCount = count; }

private:
    struct Pending
    {
        BaseRenderer* renderer;
        std::int32_t* handleSlot;
    };
    void RemoveNow(std::int32_t handle);

    std::vector<Node> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<std::int32_t*> m_HandleSlots;
    std::vector<Pending> m_PendingAdds;
    std::vector<std::int32_t> m_PendingRemovals;
    std::size_t m_StaticCount = 0;
    RefreshCallback m_Refresh = nullptr;
    VisibilityCallbacks m_Visibility[kVisibilityTypeCount];
    bool m_Locked = false;
};

RendererCullingScene& GetRendererCullingScene();
