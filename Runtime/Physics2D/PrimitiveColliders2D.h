#pragma once

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"

// A rectangle: one four-vertex polygon whose radius is the edge radius plus the library's
// polygon radius; with sprite tiling active, one such polygon per slice or tile piece of the
// rectangle laid out as the sprite is drawn.
class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
public:
    static TypeRecord s_TypeRecord;
    static void InitializeClass();
    static void CleanupClass() {}

    BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Fits the box to the bounds of the game object's sprite (nothing without a sprite
    // renderer; an empty box for a renderer without a sprite).
    void ResetAfterAdd() override;
    int CompositeMode() const override { return 1; }
    bool CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform) override;
    void OnTilingChanged() override { Recreate(nullptr); }
    // The rectangle, or its tiled pieces, as paths in collider space.
    void GetRectanglePaths(Polygon2D& paths) const;
    // Fits the box to the bounding rectangle of every point; a set without points changes
    // nothing.
    void OnSetPolygon2D(const Polygon2D& paths) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Values within 0.00001 of the size are ignored; components are kept at least 0.0001.
    void SetSize(const Vector2f& size);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);

protected:
    ~BoxCollider2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Vector2f m_Size{1, 1};
    float m_EdgeRadius = 0;
};

// A disc whose radius scales with the larger of the transform's x and y scale.
class CircleCollider2D : public Collider2D
{
public:
    static TypeRecord s_TypeRecord;

    CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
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

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

protected:
    ~CircleCollider2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_Radius = 0.5f;
};

enum CapsuleDirection2D : std::int32_t
{
    kCapsuleVertical = 0,
    kCapsuleHorizontal = 1,
};

// A capsule fitted into its size: the radius is half the thickness across the direction.
class CapsuleCollider2D : public Collider2D
{
public:
    static TypeRecord s_TypeRecord;

    CapsuleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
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

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    std::int32_t GetDirection() const { return m_Direction; }
    void SetDirection(std::int32_t direction);

protected:
    ~CapsuleCollider2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Vector2f m_Size{0.5f, 1};
    std::int32_t m_Direction = kCapsuleVertical;
};

// Sizes below 0.0001 become 0.0001 (and above 1000000 that limit); a non-finite component
// resets both to the class's default.
Vector2f RepairColliderSize(const Vector2f& size, const Vector2f& fallback);
