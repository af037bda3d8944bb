#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics2D/BodySyncRecord.h"
#include "Runtime/Physics2D/ListNode2D.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Joint;
class Collider2D;
class PhysicsMaterial2D;
struct RootMotionData;

enum RigidbodyType2D : std::int32_t
{
    kRigidbodyDynamic = 0,
    kRigidbodyKinematic = 1,
    kRigidbodyStatic = 2,
};

enum ForceMode2D : std::int32_t
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1,
};

// Gives a game object a body in the 2D world: owns at most one library body, builds it from its
// properties, keeps it in step with them and with its transform, and realises the position
// constraints as wheel joints to the ground body. Colliders put their shapes on it.
class Rigidbody2D : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr std::int32_t kFreezePositionX = 1;
    static constexpr std::int32_t kFreezePositionY = 2;
    static constexpr std::int32_t kFreezeRotation = 4;

    Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(std::int32_t kind) override { DestroyBody(kind); }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    b2Body* GetBody() const { return m_Body; }
    void SetBody(b2Body* body) { m_Body = body; }
    BodySyncRecord& GetSyncRecord() { return m_Sync; }
    ListNode2D<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }

    std::int32_t GetBodyType() const { return m_BodyType; }
    void SetBodyType(std::int32_t type, bool force);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool automatic);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    std::int32_t GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingMode(std::int32_t mode);
    void SetAsleep(bool asleep);
    bool GetSimulated() const { return m_Simulated; }
    float GetAngularDrag() const { return m_AngularDrag; }
    float GetLinearDrag() const { return m_LinearDrag; }
    std::int32_t GetInterpolate() const { return m_Interpolate; }
    void SetInterpolate(std::int32_t mode);
    std::int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(std::int32_t constraints);
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    std::int32_t GetCollisionDetection() const { return m_CollisionDetection; }
    PhysicsMaterial2D* GetMaterial() const;
    void SetMaterial(PhysicsMaterial2D* material);

    // Refused with a warning when not finite: the body keeps its last valid state.
    void SetVelocity(const Vector2f& velocity);
    Vector2f GetVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void SetPosition(const Vector2f& position);
    void SetRotation(float degrees);
    void AddForce(const Vector2f& force, std::int32_t mode);
    void AddRelativeForce(const Vector2f& force, std::int32_t mode);
    void AddTorque(std::int32_t mode, float torque);
    void MoveRotation(float degrees);

    // The distinct colliders owning the body's shapes, sorted by address; the count added.
    std::size_t GetAttachedColliders(std::vector<Collider2D*>& out) const;
    // The rigidbody of the game object or of its nearest ancestor whose game object is active
    // in the hierarchy, other than `excluded`.
    static Rigidbody2D* FindAttachedRigidbody(GameObject* gameObject, const Rigidbody2D* excluded);
    void AttachCollidersInChildren();
    void RebuildConstraints(bool destroyOnly);
    void ResetColliderPairs();
    void RefilterContacts();
    // The module's mass reset: mass data from the attached shapes' cached masses.
    void ResetMassData();
    void DestroyBody(std::int32_t kind);

    void OnTransformChanged(std::int32_t mask);
    void OnLayersChanged() { SetAsleep(false); }
    void OnAnimatorMoveBuiltin(RootMotionData& motion);

protected:
    ~Rigidbody2D() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ReapplyProperties(std::int32_t awakeMode);
    b2Joint* CreateFreezeJoint(float axisX, float axisY);
    void DestroyFreezeJoints();

    float m_Mass = 1;
    float m_LinearDrag = 0;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1;
    bool m_Simulated = true;
    bool m_UseAutoMass = false;
    bool m_UseFullKinematicContacts = false;
    std::int32_t m_Constraints = 0;
    std::int32_t m_Interpolate = 0;
    std::int32_t m_SleepingMode = 1;
    std::int32_t m_CollisionDetection = 0;
    std::int32_t m_BodyType = kRigidbodyDynamic;
    PPtr<PhysicsMaterial2D> m_Material;

    b2Body* m_Body = nullptr;
    b2Joint* m_FreezeXJoint = nullptr;
    b2Joint* m_FreezeYJoint = nullptr;
    ListNode2D<Rigidbody2D> m_DepthNode;
    BodySyncRecord m_Sync;
};

// Wakes a body; a static body is put to sleep instead.
void WakeBody2D(b2Body& body);
float ZAngleOfRotation(const Quaternionf& rotation);
