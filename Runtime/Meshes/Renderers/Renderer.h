#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>

class Material;
class LODGroup;
class Transform;

// The base of every component that draws something on its game object. It owns the materials,
// the per-renderer property block, sorting, shadow, lightmap and probe settings, and the rule
// that keeps it in the culling scene exactly while it is enabled, attached and active.
class Renderer : public Velta::Component, public BaseRenderer
{
public:
    static constexpr std::int32_t kPersistentTypeId = 25;
    static TypeRecord s_TypeRecord;
    static constexpr std::uint32_t kNoSortingGroup = 0xFFFFFu;

    Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetAfterAdd() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void Deactivate(std::int32_t kind) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // Called by culling when the renderer's visibility changes.
    void BecameVisible() override;
    void BecameInvisible() override;
    // Hooks at the end of joining and leaving the culling scene.
    virtual void RendererWasAdded() {}
    virtual void RendererWasRemoved() {}
    int LayerOfOwner() const override;
    int MaterialCount() const override { return int(m_Materials.size()); }
    std::int32_t MaterialIdAt(int index) const override
    {
        return m_Materials[std::size_t(index)].GetInstanceID();
    }
    int SubMeshIndexForMaterial(int index) const override;
    ShaderPropertySheet* CustomPropertiesOrNull() const override
    {
        return m_RendererData.customProperties;
    }
    std::int32_t OwnerInstanceID() const override { return GetInstanceID(); }

    // Scene membership.
    void UpdateSceneRegistration();
    void AddToCullingScene();
    void RemoveFromCullingScene();
    void RefreshSceneState();
    bool IsInScene() const { return m_SceneHandle != -1; }
    std::int32_t GetSceneHandle() const { return m_SceneHandle; }
    bool IsVisibleInScene() const { return IsVisibleBitSet() && m_SceneHandle != -1; }
    void UpdateCullingSceneNode();
    void UpdateLODInSceneNode();
    void MarkTransformDirty();

    // Materials.
    void SetMaterialCount(int count);
    void SetMaterialSlot(std::int32_t materialId, int index);
    // The renderer's own instance of the material of the slot (a default-material instance
    // past the last slot, which then grows the list).
    Material* GetMaterialAt(int index, bool suppressEditModeWarning);
    // The material of the slot, not instantiated; null for an empty slot.
    Material* GetSharedMaterialAt(int index) const;
    void SetStaticBatchInfo(std::uint16_t first, std::uint16_t count);
    void ClearStaticBatchInfo();
    std::uint16_t GetStaticBatchFirstSubMesh() const
    {
        return m_RendererData.block.staticBatchFirstSubMesh;
    }
    std::uint16_t GetStaticBatchSubMeshCount() const
    {
        return m_RendererData.block.staticBatchSubMeshCount;
    }
    bool IsStaticallyBatched() const { return m_RendererData.block.staticBatchSubMeshCount > 0; }

    // Property block, copied before a shared one changes.
    ShaderPropertySheet* UnsharePropertyBlock();
    void SetPropertyBlock(const ShaderPropertySheet& source);
    void ClearPropertyBlock();
    void ReleasePropertyBlock() { ClearPropertyBlock(); }

    // Sorting and shadows.
    void SetSortingLayerID(std::int32_t uniqueId);
    std::int32_t GetSortingLayerID() const;
    const char* GetSortingLayerName() const;
    void SetSortingLayerName(const char* name);
    void SetSortingOrder(int order);
    int GetSortingOrder() const { return m_SortingOrder; }
    int GetSortingLayerValue() const { return m_SortingLayer; }
    std::int32_t GetStoredSortingLayerID() const { return m_SortingLayerID; }
    void UpdateSortingKey();
    void UpdateSortingGroup();
    void SetSortingGroupPart(std::uint32_t groupIndex);
    void SetShadowCastingMode(int mode);
    void SetReceiveShadows(bool receive);

    // Bounds, each brought up to date first.
    AABB GetWorldBounds();
    AABB GetLocalBounds();
    const BaseRendererData& GetTransformInfo();
    void SetLocalBounds(const AABB& bounds) { m_RendererData.transform.localBounds = bounds; }
    // The transform whose matrix places the renderer.
    Transform* GetPlacementTransform() const;
    Transform* GetOwnTransform() const;

    std::int32_t m_StaticBatchRoot = 0;
    LODGroup* m_LODGroup = nullptr;

    static void InitializeClass();
    static void CleanupClass();
    // The hidden transform that places statically batched renderers without a root.
    static Transform* GetIdentityTransform();
    static std::int32_t GetHierarchyChangeSystem();

protected:
    ~Renderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferSettingsBits(TransferFunction& transfer);
    void CountGameObjectRenderer(bool added);

    dynamic_array<PPtr<Material>> m_Materials;
    std::int32_t m_SceneHandle = -1;
    std::uint8_t m_Enabled = 1;
    std::int32_t m_SortingLayerID = 0;
    std::int16_t m_SortingOrder = 0;
    std::int16_t m_SortingLayer = 0;
};

// Message handlers and start-up of the renderer family.
void RegisterRendererMessages();
