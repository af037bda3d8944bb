#pragma once

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

// One member's share of a composite: the member (by instance id) and its outline as integer
// clipping paths in body space.
struct CompositeSubCollider2D
{
    PPtr<Collider2D> collider;
    ClippingPaths2D paths;
};

enum CompositeGeometryType2D : std::int32_t
{
    kCompositeOutlines = 0,
    kCompositePolygons = 1,
};

enum CompositeGenerationType2D : std::int32_t
{
    kCompositeGenerateAutomatically = 0,
    kCompositeGenerateManually = 1,
};

// Unites the box and polygon colliders on its rigidbody that are marked as used by the
// composite (its members, which make no fixtures of their own) into one shape: closed outline
// chains along the united boundary, or convex polygons covering it. Member geometry arrives in
// body space as integer clipping paths (1e7 per unit); the union is redone only when a member
// changed, so loaded data builds from the stored outline.
class CompositeCollider2D : public Collider2D
{
public:
    static TypeRecord s_TypeRecord;
    static void InitializeClass();
    static void CleanupClass() {}

    static constexpr float kClippingScale = 10000000.0f;
    static constexpr float kInverseClippingScale = 0.0000001f;

    CompositeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(std::int32_t kind) override;
    // The composite cannot be switched off.
    bool SupportsEnabled() const override { return false; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void Recreate(Rigidbody2D* previous) override;
    void SetOffset(const Vector2f& offset) override;
    int CompositeMode() const override { return 0; }
    bool CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform) override;

    // A box member's polygon shapes (already in body space), united into its entry.
    void ReceiveMemberShapes(const Collider2D& member, const ShapeList2D& shapes);
    // A polygon member's clipping paths: several are united by the even-odd rule, one is kept.
    void ReceiveMemberPaths(const Collider2D& member, const ClippingPaths2D& paths);
    void RemoveSubCollider(const Collider2D& member);
    bool HasSubCollider(const Collider2D& member) const;
    void SetRebuildSuspended(bool suspended) { m_RebuildSuspended = suspended; }
    bool IsRebuildSuspended() const { return m_RebuildSuspended; }
    bool IsRegenerationPending() const { return m_RegenerationPending; }

    std::int32_t GetGeometryType() const { return m_GeometryType; }
    void SetGeometryType(std::int32_t type);
    std::int32_t GetGenerationType() const { return m_GenerationType; }
    void SetGenerationType(std::int32_t type);
    float GetVertexDistance() const { return m_VertexDistance; }
    void SetVertexDistance(float distance);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);
    // Unites the members afresh and rebuilds, whatever the generation type.
    void GenerateGeometry();
    const Polygon2D& GetCompositePaths() const { return m_CompositePaths; }
    const std::vector<CompositeSubCollider2D>& GetSubColliders() const { return m_SubColliders; }

    // The path operations the polygon collider shares. Each point (plus the offset, through M)
    // is scaled by 1e7 and truncated toward zero; none is dropped.
    static void ToClippingPaths(const Polygon2D& polygon, ClippingPaths2D& out,
                                const Matrix4x4f& m, const Vector2f& offset);
    // The non-zero union of the paths, cleaned at distance 1.415, replaces the output.
    static void UniteClippingPaths(const ClippingPaths2D& paths, ClippingPaths2D& out);
    static void FromClippingPaths(const ClippingPaths2D& paths, Polygon2D& out, float scale);

protected:
    ~CompositeCollider2D() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    CompositeSubCollider2D& EntryFor(const Collider2D& member);
    void MemberChanged();
    void CollectMemberColliders();
    void BroadcastToHierarchy(bool added);
    bool UniteSubColliders(const Matrix4x4f& shapeTransform);
    bool CreateOutlineShapes(ShapeList2D& shapes) const;

    std::int32_t m_GeometryType = kCompositeOutlines;
    std::int32_t m_GenerationType = kCompositeGenerateAutomatically;
    float m_VertexDistance = 0.0005f;
    float m_EdgeRadius = 0;
    std::vector<CompositeSubCollider2D> m_SubColliders;
    Polygon2D m_CompositePaths;
    bool m_RegenerationPending = false;
    bool m_RebuildSuspended = false;
};
