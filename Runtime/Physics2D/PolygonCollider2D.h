#pragma once

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"

// Any number of closed paths (concave, self-touching or with holes, filled by the odd rule)
// made into convex polygon shapes of at most eight vertices each. With sprite tiling active the
// paths are first laid out as the sprite is drawn and the pieces united.
class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
public:
    static TypeRecord s_TypeRecord;
    static void InitializeClass();
    static void CleanupClass() {}

    PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetAfterAdd() override;
    int CompositeMode() const override { return 2; }
    bool CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform) override;
    bool GetCompositePaths(ClippingPaths2D& paths, const Matrix4x4f& shapeTransform) override;
    void OnTilingChanged() override { Recreate(nullptr); }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const Polygon2D& GetPoints() const { return m_Points; }
    // Replaces every path; non-finite points become (0, 0).
    void SetPaths(const Polygon2D& paths);
    // Path 0 becomes the given set's first path (the other paths stay); a set without paths
    // changes nothing.
    void OnSetPolygon2D(const Polygon2D& paths) override;

protected:
    ~PolygonCollider2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    bool HasFirstPath() const;
    // The paths become the outline of the game object's sprite; false without one.
    bool FitToSpriteOutline();
    // The tiled pieces of the paths, united in clipping coordinates through M and the offset.
    void UniteTiledPaths(ClippingPaths2D& united, const Matrix4x4f& m, const Vector2f& offset) const;

    Polygon2D m_Points;
};
