#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <cstdint>

namespace UI
{
// A rectangle in a transform's own local space: the lower-left corner and the size.
using Rectf = ::Rectf;

// The transform of canvas elements. Its node position follows from a rectangle laid out inside
// the parent's rectangle by anchors, a pivot, an anchored position and a size delta. The local
// rectangle is cached and recomputed lazily; size changes are pushed down to rect children, and
// moves of the transform are turned back into anchored positions.
class RectTransform final : public Transform
{
public:
    static TypeRecord s_TypeRecord;

    // Result bits of a recomputation.
    static constexpr std::uint32_t kMoved = 1;
    static constexpr std::uint32_t kRectChanged = 2;
    // The activation mode of animation writes; it notifies like a plain reset.
    static constexpr std::int32_t kAwakeAnimated = 16;

    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);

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
    void Deactivate(std::int32_t operation) override;
    void InitializeLayoutDefaults() override;

    // The cached rectangle, recomputed first when it is dirty.
    const Rectf& GetRect();
    // Recomputes the rectangle (or takes the given one without moving the node) and pushes a
    // size change down to the rect children.
    void UpdateRect(bool notify, const Rectf* given = nullptr);

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    bool IsRectDirty() const { return m_Dirty != 0; }

    // Each setter ignores a value approximately equal to the current one, else stores it and
    // updates the rectangle with notification.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // Stores the anchored position without any update.
    void InitAnchoredPosition(const Vector2f& value) { m_AnchoredPosition = value; }

    // The world position and the rectangle's size, to be restored after re-parenting.
    struct WorldRect
    {
        Vector3f position;
        Vector2f size;
    };
    WorldRect CaptureWorldRect();
    // Keeps the rectangle's size and world position under a new parent.
    void RestoreWorldRect(const Vector3f& worldPosition, const Vector2f& size, bool notify);

    void SendReapplyDrivenProperties();
    // The handler of "OnTransformChanged".
    void OnTransformChanged(std::int32_t flags);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~RectTransform() override;

private:
    struct Edges
    {
        Vector2f size;
        Vector2f pivotPosition;
    };
    Edges ComputeEdges();
    std::uint32_t Recompute();
    template <class TransferFunction>
    void TransferLayoutFields(TransferFunction& transfer);
    // Stores value and updates with notification unless it approximately equals field.
    void StoreAndUpdate(Vector2f& field, const Vector2f& value);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    std::uint8_t m_Dirty;
};

// Both components of a and b: the same sign and at most 10 units in the last place apart, or
// opposite signs and equal as numbers (0 and -0).
bool ApproximatelyEqualUlps(const Vector2f& a, const Vector2f& b);
} // namespace UI
