#pragma once

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics2D/ListNode2D.h"

#include <cstdint>

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// Ties the library body of the rigidbody on its own game object to a second body (the connected
// rigidbody's, or the world's ground body when none is set) with one library joint, rebuilt
// whenever its settings, bodies or activation change. A joint with a finite break force or
// torque is checked after every step and destroyed, after "OnJointBreak2D", when it breaks.
class Joint2D : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;
    static void InitializeClass();
    static void CleanupClass() {}

    Joint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void Deactivate(std::int32_t kind) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    virtual void CreateJoint() = 0;
    // Destroys the library joint; forgetting drops what the joint kept across recreations.
    virtual void DestroyJoint(bool forgetReferenceAngle);
    virtual bool ConnectedBodyFirst() const { return false; }
    virtual bool UsesConnectedBody() const { return true; }
    void RecreateJoint(bool forgetReferenceAngle);

    b2Joint* GetLibraryJoint() const { return m_Joint; }
    Rigidbody2D* GetConnectedRigidbody() const;
    void SetConnectedRigidbody(Rigidbody2D* body);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    ListNode2D<Joint2D>& GetBreakableLink() { return m_BreakableLink; }
    // The break test of one step: true when the reaction exceeds a finite limit.
    bool ExceedsBreakLimits(float inverseStep, float step) const;
    // The world is going away: its joints go with it.
    void ForgetLibraryJoint() { m_Joint = nullptr; }

    // The own rigidbody's body and the connected one's (the ground body without one), created
    // on demand.
    b2Body* GetOwnBody() const;
    b2Body* GetConnectedBody() const;

protected:
    ~Joint2D() override;
    // The common creation checks before a definition is filled: an active game object and an
    // active connected rigidbody when one is set.
    bool CanCreate() const;
    // The creation checks, then both bodies (created on demand); false when either is missing.
    bool CanCreate(b2Body*& own, b2Body*& connected) const;
    // Finishes the definition (bodies, collision, user data) and creates the library joint;
    // refuses a joint connecting a body to itself with a warning.
    void CreateLibraryJoint(b2JointDef& definition);
    // For joints that always pull against the ground body and always collide with it.
    void ConnectToGroundWithCollision()
    {
        m_ConnectedRigidBody = PPtr<Rigidbody2D>();
        m_EnableCollision = true;
    }
    bool m_CreatedWhilePlaying = false;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_EnableCollision = false;
    float m_BreakForce = 0;
    float m_BreakTorque = 0;
    std::int32_t m_PreviousConnectedRigidBody = 0;
    b2Joint* m_Joint = nullptr;
    ListNode2D<Joint2D> m_BreakableLink;
};

// The relative angle a fixed, hinge or slider joint keeps across its recreations: measured
// afresh at a creation after it was forgotten, taken from the live joint when it is destroyed
// without forgetting.
struct KeptReferenceAngle2D
{
    bool kept = false;
    float angle = 0;

    // The reference angle of a new library joint between the two bodies.
    float For(const b2Body& own, const b2Body& connected) const;
    template <class LibraryJoint>
    void OnDestroy(const b2Joint* joint, bool forget)
    {
        if (forget)
            kept = false;
        else if (joint)
        {
            angle = static_cast<const LibraryJoint*>(joint)->GetReferenceAngle();
            kept = true;
        }
    }
};

// Destroys (or, with `recreate`, rebuilds) the joints attached to a library body, before the
// body goes or after it moved.
void DestroyJointsOfBody(b2Body& body, bool forgetReferenceAngle);
void RecreateJointsOfBody(b2Body& body, bool forgetReferenceAngle);
