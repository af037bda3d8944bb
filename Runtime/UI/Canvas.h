#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/UI/CanvasBatchTypes.h"

#include <cstdint>
#include <vector>

class Camera;
class Transform;

namespace UI
{
class RectTransform;

enum CanvasRenderMode
{
    RenderModeOverlay = 0,
    RenderModeCamera = 1,
    RenderModeWorld = 2,
};

enum CanvasShaderChannels
{
    ChannelTexCoord1 = 1,
    ChannelTexCoord2 = 2,
    ChannelTexCoord3 = 4,
    ChannelNormal = 8,
    ChannelTangent = 16,
};

// The native owner of a tree of UI elements: how they reach the screen, how the tree sorts
// against other canvases and how its root rectangle is fitted to the screen or a camera. A
// canvas below another one is nested: its geometry is drawn in the parent's place unless it
// sorts on its own.
class Canvas : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    Canvas(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ReleaseBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    virtual void ReleaseGeometry();

    // Effective settings, read through the parent links.
    int GetRenderMode() const;
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    Canvas* GetSortingRoot();
    const Canvas* GetSortingRoot() const;
    const Canvas* GetPixelPerfectRoot() const;
    Camera* GetEffectiveCamera() const;
    bool GetEffectivePixelPerfect() const;
    float GetEffectiveScaleFactor() const;
    int GetEffectiveTargetDisplay() const;
    int GetEffectiveSortingOrder() const;
    int GetEffectiveSortingLayerID() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    bool IsSortingRoot() const { return m_ParentCanvas == nullptr || m_OverrideSorting; }
    // The position in the sorting-root list; the list length when absent.
    int GetRenderOrder() const;

    // Script-facing setters: they repair what they are given.
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingOrder(int value);
    void SetSortingLayerID(int id);

    static void UpdateRootRectTransform(Canvas& canvas, bool placeInFrontOfCamera);
    // The noted transform change bits (position 1, rotation 2); 0 when nothing moved.
    static std::uint32_t PlaceInFrontOfCamera(Canvas& canvas);
    const CanvasBox& GetCombinedBounds();
    void MarkHierarchyDirty() { m_BatchData.flags |= kBatchGeometryDirty | kBatchHierarchyDirty; }
    void MarkBoundsDirtyUpwards();
    void UpdateParentCanvas();
    void ApplyOverrideSorting();
    // Copies the root canvas's world-to-local matrix into the batch data.
    void CopyRootMatrix();
    Transform& GetTransformRef() const;
    RectTransform* GetRectTransform() const;

    // Message handlers.
    void OnTransformChanged(std::int32_t flags);
    void OnCanvasHierarchyChanged();

    // Stored fields.
    std::int32_t m_RenderMode = RenderModeWorld;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    std::int32_t m_AdditionalShaderChannelsFlag = 0;
    std::int32_t m_SortingLayerID = 0;
    std::int16_t m_SortingOrder = 0;
    std::int8_t m_TargetDisplay = 0;

    // Runtime state.
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Matrix4x4f m_OverlayViewProjection = Matrix4x4f::identity;
    CanvasBatchData m_BatchData;
    CanvasGeometry m_Geometry;
    Canvas* m_ParentCanvas = nullptr;
    float m_NestedOrderMark = -1.0f;
    CanvasBox m_CombinedBounds;
    std::uint8_t m_BoundsDirty = 1;
    std::uint8_t m_Disabled = 1;
    float m_CachedPlaneDistance = 100.0f;
    bool m_CachedPixelPerfect = false;
    bool m_CachedOverrideSorting = false;
    float m_CachedSortingBucket = 0.0f;
    std::int16_t m_SortingLayerValue = 0;
    std::vector<Canvas*> m_Children;
    // Intermediate renderers that still draw from this canvas's buffers.
    std::vector<void*> m_BatchRenderers;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Canvas() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void RefreshSortingLayerValue();
    void ReleaseBatchData(bool freeArrays);
    void LeaveCurrentPlace();
    void JoinPlace(Canvas* parent);
};

// Sorting-root list order: render mode, then plane distance (camera, larger first), sorting
// order (overlay), then instance id.
bool RenderOrderLess(const Canvas* a, const Canvas* b);
// Child order inside a parent canvas.
bool NestedOrderLess(const Canvas* a, const Canvas* b);
// Broadcasts "OnRectTransformDimensionsChange" to the transform and all its descendants.
void BroadcastDimensionsChange(Transform& transform);
// Broadcasts "OnCanvasHierarchyChanged" to the transform and all its descendants.
void BroadcastCanvasHierarchyChanged(Transform& transform);
// The display size for an overlay canvas of the display index.
Vector2f CanvasDisplaySize(int display);
} // namespace UI
