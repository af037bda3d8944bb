#pragma once

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Meshes/Sprites/SpriteTilingProperty.h"
#include "Runtime/Physics2D/Collider2D.h"

// Any number of closed paths (concave, self-touching or with holes, filled by the odd rule)
// made into convex polygon shapes of at most eight vertices each.
class PolygonCollider2D : public Collider2D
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
    void OnSetPolygon2D(const Polygon2D& paths);

protected:
    ~PolygonCollider2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    SpriteTilingProperty m_SpriteTilingProperty;
    bool m_AutoTiling = false;
    Polygon2D m_Points;
};
