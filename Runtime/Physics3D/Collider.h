#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class PhysicMaterial;
class Rigidbody;

namespace Velta::Kit
{
class KitRigidStatic;
class KitShape;
struct KitGeometry;
struct KitTransform;
} // namespace Velta::Kit

// The base of every collider: one kit shape made while the collider is enabled and its game
// object active, on the nearest rigid body's actor or, without one, on a static actor of its
// own at the transform's pose.
class Collider : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    Collider(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void Deactivate(std::int32_t kind) override;
    void WillDestroy() override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    PhysicMaterial* GetMaterial() const;
    void SetMaterial(PhysicMaterial* material);
    // The rigid body whose actor holds the shape; null for a static collider.
    virtual Rigidbody* GetAttachedRigidbody() const { return m_AttachedBody; }
    Velta::Kit::KitShape* GetShape() const { return m_Shape; }
    // Makes the shape again (after a size change or when a body comes or goes).
    virtual void RecreateShape();
    // The handler of "OnTransformChanged": the shape follows the transform.
    void OnTransformChanged(std::int32_t mask);
    // The handler of "ForceRecreateCollider": a new shape when the collider is enabled on an
    // active game object.
    void ForceRecreate();
    // Puts the game object's layer into the shape's filters, after the layer changed.
    void RefreshLayerFilter();
    static void InitializeClass();
    virtual void ReleaseShape();
    // Word 2 bit 0x10 of the shape's simulation data: the shape takes part in no contacts and
    // no queries.
    void SetCollisionsDisabledBit(bool disabled);

protected:
    ~Collider() override;
    // The geometry in the actor's frame for the world scale, and the centre offset; false when
    // the sizes make no shape.
    virtual bool MakeGeometry(const Vector3f& lossyScale, Velta::Kit::KitGeometry& geometry,
                              Vector3f& scaledCenter, Quaternionf& axisRotation) const = 0;
    // The centre offset and axis of the shape in the collider's frame, for pose updates; the
    // geometry's own, unless a subclass knows them without building one.
    virtual bool GetShapeOffset(const Vector3f& lossyScale, Vector3f& center,
                                Quaternionf& axis) const;
    // The world scale changed: the shape is made again.
    virtual void ScaleChanged() { RecreateShape(); }
    template <class TransferFunction>
    void TransferColliderFields(TransferFunction& transfer);
    Rigidbody* FindNearestRigidbody() const;

private:
    Velta::Kit::KitTransform ShapePoseRelativeTo(const Rigidbody* body, const Vector3f& center,
                                                 const Quaternionf& axis) const;

    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    Velta::Kit::KitShape* m_Shape = nullptr;
    Velta::Kit::KitRigidStatic* m_StaticActor = nullptr;
    Rigidbody* m_AttachedBody = nullptr;
};
