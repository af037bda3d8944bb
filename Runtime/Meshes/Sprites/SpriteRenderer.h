#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>

class SharedMeshData;
class SpriteRenderData;
struct RendererUpdateData;
struct SpriteTilingProperty;
struct TransformAccess;

// The renderer that draws one sprite on its game object: tinted, mirrored on either axis and
// drawn simple (the sprite's own mesh), sliced (the borders keep their size, the middle
// stretches to m_Size) or tiled (the slices filled with repeated copies). For the sliced and
// tiled modes it owns a private render data whose mesh a background job fills.
class SpriteRenderer : public Renderer
{
public:
    static constexpr std::int32_t kPersistentTypeId = 212;
    // Inline so that the layout code below the meshes library can name sprite renderers.
    static inline TypeRecord s_TypeRecord;

    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;
    void ResetAfterAdd() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override
    {
        return AddAsRenderNode(queue, args);
    }
    // The node index, or -1 when the renderer is not drawn.
    int AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);

    // The sprite, loaded when needed; null when the reference names no sprite.
    Sprite* GetSprite() const { return m_Sprite.Get(); }
    std::int32_t GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    // Nothing when it is the sprite already; the first sprite after none sets m_Size to its
    // natural size in units.
    void SetSprite(std::int32_t spriteInstanceId);
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    // The sprite is going away: the renderer shows nothing from now on.
    void ForgetSprite() { m_CachedSprite = nullptr; }

    // The tint, read when the next render node is built; white unless set.
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }
    // Size, draw mode, tile mode and threshold take effect at the next activation.
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size) { m_Size = size; }
    std::int32_t GetDrawMode() const { return m_DrawMode; }
    void SetDrawMode(std::int32_t mode) { m_DrawMode = mode; }
    std::int32_t GetSpriteTileMode() const { return m_SpriteTileMode; }
    void SetSpriteTileMode(std::int32_t mode) { m_SpriteTileMode = mode; }
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }
    void SetAdaptiveModeThreshold(float threshold) { m_AdaptiveModeThreshold = threshold; }
    bool WasSpriteAssigned() const { return m_WasSpriteAssigned; }

    // The render data drawn: the sprite's own in the simple mode, else the renderer's
    // nine-slice data once its generation job is done; null without a sprite.
    SpriteRenderData* GetRenderData();
    SpriteRenderData& GetNineSliceRenderData() { return *m_NineSliceData; }
    // checkOnly: whether the data is ready to draw without an upload. Otherwise uploads what
    // is stale; true unless a sprite's data could not be prepared.
    bool PrepareRenderData(bool checkOnly);
    // The drawn mesh with one reference taken, or null when it has no vertex or no triangle.
    SharedMeshData* AcquireMeshData();
    void GetTilingProperty(SpriteTilingProperty& out) const;
    AABB ComputeLocalBounds(std::int32_t drawMode) const;

    // The transform-update job of sprite renderers: placed by their own transform, never
    // reported mirrored.
    static void UpdateTransformsJob(RendererUpdateData& data, const TransformAccess* items,
                                    int count);
    // After the device lost its resources: every nine-slice render data uploads again.
    static void ReleaseAllDeviceData();
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~SpriteRenderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void RefreshSpriteLink();
    void UpdateMaterialProperties();
    void RefreshGeometry(bool adjustScale);
    void AdjustTransformScale();
    void SendTilingPropertyChange();
    Vector2f NaturalSize(const Sprite& sprite) const;
    void CreateNineSliceData();
    void DestroyNineSliceData();

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_FlipX = false;
    bool m_FlipY = false;
    Sprite* m_CachedSprite = nullptr;
    SpriteUserNode m_UserNode;
    JobFence m_GenerationFence;
    SpriteRenderData* m_NineSliceData = nullptr;
    Vector2f m_Size{1.0f, 1.0f};
    std::int32_t m_DrawMode = 0;
    float m_AdaptiveModeThreshold = 0.5f;
    std::int32_t m_SpriteTileMode = 0;
    std::int32_t m_PreviousDrawMode = 0;
    bool m_WasSpriteAssigned = false;
};
