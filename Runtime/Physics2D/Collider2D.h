#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
class CompositeCollider2D;
class PhysicsMaterial2D;
class Polygon2D;
class Rigidbody2D;
namespace ClipperLib
{
struct IntPoint;
}

using ShapeList2D = std::vector<std::unique_ptr<b2Shape>>;
// Closed paths in integer clipping coordinates (body space times 1e7), as composites unite them.
using ClippingPaths2D = std::vector<std::vector<ClipperLib::IntPoint>>;

enum ShapeDestroyMode2D : std::int32_t
{
    kDestroyForRecreation = 0,
    kDestroyForDeactivation = 1,
    kDestroyForDisabling = 2,
    kDestroyForNewRigidbody = 3,
};

// The base of every 2D collider. It never owns a body: its fixtures sit on the body of the
// rigidbody it is attached to (its own game object's or the nearest ancestor's) or on the
// world's ground body, and its geometry is expressed in that body's space. Each class turns its
// own properties into library shapes (CreateShapes); the base makes the fixtures and keeps them
// in step with the transform, the setters, enabling and loading.
class Collider2D : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    Collider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(std::int32_t kind) override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    virtual void DestroyShapes(std::int32_t mode, bool report);
    virtual void Recreate(Rigidbody2D* previous);
    virtual void SetOffset(const Vector2f& offset);
    // 0: never a composite member (capsule, circle, edge).
    virtual int CompositeMode() const { return 0; }
    // Appends the class's shapes, mapped into body space by `shapeTransform`; false for none.
    virtual bool CreateShapes(ShapeList2D& shapes, const Matrix4x4f& shapeTransform) = 0;
    // The outline a member of composite mode 2 hands over instead of shapes.
    virtual bool GetCompositePaths(ClippingPaths2D&, const Matrix4x4f&) { return false; }
    // Fits the collider to a set of paths (the "OnSetPolygon2D" message); the base ignores it.
    virtual void OnSetPolygon2D(const Polygon2D&) {}

    bool CreateAllShapes(Rigidbody2D* hint);
    void FindBodyAndShapeTransform(b2Body*& body, Matrix4x4f& shapeTransform,
                                   const Rigidbody2D* skip) const;
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    void GetFrictionAndBounciness(float& friction, float& bounciness) const;
    void UpdateFixtureMaterial();
    bool OverlapPoint(const Vector2f& point) const;
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    const Vector2f& GetOffset() const { return m_Offset; }
    PhysicsMaterial2D* GetMaterial() const;
    void SetMaterial(PhysicsMaterial2D* material);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    // Re-evaluates the shapes' pairs, now filtered by the effector's mask or by the layers.
    void SetUsedByEffector(bool used);
    void RefilterShapes();
    void WakeTouchingBodies();
    void ReattachToRigidbody(Rigidbody2D& rigidbody);
    void OnTransformChanged(std::int32_t flags);

    bool GetUsedByComposite() const { return m_UsedByComposite; }
    void SetUsedByComposite(bool used);
    // The composite on the rigidbody's game object (the attached one when none is given); null
    // for classes that never join one.
    CompositeCollider2D* FindCompositeCollider(Rigidbody2D* rigidbody) const;
    CompositeCollider2D* GetCachedComposite() const;
    // Cached, marked as used and listed by the composite.
    bool IsInComposite() const;
    void OnCompositeColliderAdded(CompositeCollider2D& composite);
    void OnCompositeColliderRemoved(CompositeCollider2D& composite);

    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetShapeTransform() const { return m_ShapeTransform; }

protected:
    ~Collider2D() override;
    bool IsActiveAndEnabled() const;
    // The stored offset, for transfers of older layouts.
    Vector2f& OffsetField() { return m_Offset; }
    // The transform's lossy world scale (x, y), for the classes whose sizes scale uniformly.
    Vector2f LossyScale2D() const;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void CreateFixtures(b2Body& body, Rigidbody2D* rigidbody, const ShapeList2D& shapes);
    void RecreateNow(Rigidbody2D* previous);
    CompositeCollider2D* JoinedComposite() const;
    void LeaveCachedComposite();
    void SetCachedComposite(CompositeCollider2D* composite);

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset;
    float m_Density = 1;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    bool m_UsedByComposite = false;
    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ShapeTransform;
    Vector3f m_BodyScale;
    // The composite this collider belongs to, by instance id (0 for none).
    std::int32_t m_CompositeId = 0;
};

// Maps a collider-space point into body space: (M00 x + M01 y + M03, M10 x + M11 y + M13).
Vector2f MapPoint2D(const Matrix4x4f& m, const Vector2f& p);
