#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class Rigidbody;

namespace Velta::Kit
{
class KitJoint;
class KitRigidActor;
} // namespace Velta::Kit

namespace Velta
{
// The kit joint's two frames: in the body's space, and in the connected body's (or the world's).
struct JointFrames
{
    Velta::Kit::KitTransform own;
    Velta::Kit::KitTransform connected;
};

// The base of the joint components: one kit joint between the body on the joint's game object
// and the connected body, or a fixed point in the world when there is none.
class Joint : public Component
{
public:
    static TypeRecord s_TypeRecord;

    Joint(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ReleaseBeforeDestroy() override;
    void Deactivate(std::int32_t kind) override;
    void CheckConsistency() override;

    void SetAxis(const Vector3f& axis);
    void SetAnchor(const Vector3f& anchor);
    void SetConnectedAnchor(const Vector3f& anchor);
    void SetAutoConfigureConnectedAnchor(bool automatic);
    void SetConnectedBody(Rigidbody* body);
    Rigidbody* GetConnectedBody() const;
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    // +infinity never breaks.
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    Velta::Kit::KitJoint* GetKitJoint() const { return m_KitJoint; }

    // World anchor, primary and secondary axis.
    virtual void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const;
    // Each joint type makes its kit joint, or makes it again after a break.
    virtual void CreateKitJoint() = 0;
    void ReleaseKitJoint();

protected:
    ~Joint() override;
    template <class TransferFunction>
    void TransferHead(TransferFunction& transfer, bool withAxis, bool anchorsToo);
    template <class TransferFunction>
    void TransferTail(TransferFunction& transfer);
    // The body's actor and the connected one (null for the world); false without a body.
    bool ResolveActors(Velta::Kit::KitRigidActor*& own,
                       Velta::Kit::KitRigidActor*& connected) const;
    // Frames for the kit from the anchors and axes.
    JointFrames ComputeFrames();
    // Break forces, user data; called after each creation.
    void ConfigureKitJoint();
    // The world frame from the joint's axis and a secondary axis, both ortho-normalised; the
    // axes turn with the transform unless they are world directions already.
    void WorldFrameWithSecondary(const Vector3f& secondaryAxis, bool axesInWorldSpace,
                                 Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const;

    Velta::Kit::KitJoint* m_KitJoint = nullptr;
    Vector3f m_Anchor;
    Vector3f m_Axis{1, 0, 0};
    Vector3f m_ConnectedAnchor;
    bool m_AutoConfigureConnectedAnchor = true;

private:
    PPtr<Rigidbody> m_ConnectedBody;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
};
} // namespace Velta
