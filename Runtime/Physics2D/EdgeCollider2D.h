#pragma once

#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

// An open polyline made into one two-sided edge shape per segment. Points closer than the
// library's slop to the one kept before them are dropped, so no segment reaches the library's
// length assertions.
class EdgeCollider2D : public Collider2D
{
public:
    static TypeRecord s_TypeRecord;

    EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    bool CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // False and no change for fewer than two points; non-finite points become (0, 0).
    bool SetPoints(const Vector2f* points, std::size_t count);
    // The first path's points become the edge; a set without paths changes nothing.
    void OnSetPolygon2D(const Polygon2D& paths) override;
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);

protected:
    ~EdgeCollider2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_EdgeRadius = 0;
    std::vector<Vector2f> m_Points;
};
