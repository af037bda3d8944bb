#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Geometry/AABB.h"

#include <cstdint>

class SkinnedMeshRenderer;
class RendererCullingScene;
class Renderer;
struct RendererUpdateData;
struct TransformAccess;

// The slots of every skinned mesh renderer in the renderer scene, with per-slot bits (record
// dirty, visible, update when offscreen, bounds every frame, bounds pending this frame). It
// skins the visible renderers once per frame and keeps their bounds current: renderers whose
// own transform changed are updated by the renderer scene's jobs, the others whose bounds
// follow their bones every frame in job groups after those.
class SkinnedMeshRendererManager
{
public:
    enum SlotBit : std::uint8_t
    {
        kRecordDirty = 1u << 0,
        kVisible = 1u << 1,
        kUpdateWhenOffscreen = 1u << 2,
        kBoundsEveryFrame = 1u << 3,
        kBoundsPending = 1u << 4,
    };

    SkinnedMeshRendererManager();
    ~SkinnedMeshRendererManager();
    SkinnedMeshRendererManager(const SkinnedMeshRendererManager&) = delete;
    SkinnedMeshRendererManager& operator=(const SkinnedMeshRendererManager&) = delete;

    void Register(SkinnedMeshRenderer& renderer);
    void Unregister(SkinnedMeshRenderer& renderer);
    void MarkRecordDirty(SkinnedMeshRenderer& renderer);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool update);
    // Bounds every frame = a root bone, or update when offscreen, or visible.
    void RefreshAlwaysUpdate(SkinnedMeshRenderer& renderer);
    void StoreRecordBounds(SkinnedMeshRenderer& renderer, const AABB& bounds);

    bool HasBit(std::int32_t index, SlotBit bit) const;
    std::uint32_t CountOf(SlotBit bit) const;
    std::uint32_t GetSlotCount() const { return std::uint32_t(m_Renderers.size()); }
    SkinnedMeshRenderer* GetRenderer(std::int32_t index) const;

    // Skins every registered renderer whose visible or update-when-offscreen bit is set; the
    // renderers skinned are copied to `out` when given.
    void SkinRenderers(dynamic_array<SkinnedMeshRenderer*>* out);
    void SkinRendererList(SkinnedMeshRenderer* const* renderers, std::size_t count);

    // The cloth step's renderers: those with a cloth and a visible or update-when-offscreen
    // bit, their skins prepared on the main thread; skinned for their cloths on the cloth job;
    // uploaded on the main thread after it.
    void CollectClothRenderers(dynamic_array<SkinnedMeshRenderer*>& out);
    void SkinClothRenderers(const dynamic_array<SkinnedMeshRenderer*>& list);
    void UploadClothRenderers(const dynamic_array<SkinnedMeshRenderer*>& list);

    // Brings the bounds of the renderers up to date: in job groups when `jobs` is set, else one
    // after the other on this thread. Renderers that need the main thread (first bounds, no
    // slot) are done here either way.
    void UpdateBounds(SkinnedMeshRenderer* const* renderers, std::size_t count,
                      std::int32_t frame, AABB* nodeBounds, bool jobs);

    // The renderer scene's callbacks for skinned renderers.
    static void MarkAlwaysUpdatePending(RendererCullingScene& scene, std::int32_t frame);
    static RendererUpdateData* CreateUpdateData(RendererCullingScene& scene, MemLabelIdentifier label);
    static RendererUpdateData* CreateSingleUpdateData(RendererCullingScene& scene, Renderer& renderer,
                                                      MemLabelIdentifier label);
    static void UpdateChangedTransformsJob(RendererUpdateData& data, const TransformAccess* items,
                                           int count);
    static void FinishUpdate(RendererUpdateData* data, MemLabelIdentifier label);

private:
    void SetBit(std::int32_t index, SlotBit bit, bool on);

    dynamic_array<SkinnedMeshRenderer*> m_Renderers;
    dynamic_array<std::uint8_t> m_Bits;
    dynamic_array<std::int32_t> m_FreeSlots;
    std::uint32_t m_Counts[8] = {};
};

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager();
SkinnedMeshRendererManager* GetSkinnedMeshRendererManagerPtr();
void CreateSkinnedMeshRendererManager();
void DestroySkinnedMeshRendererManager();
