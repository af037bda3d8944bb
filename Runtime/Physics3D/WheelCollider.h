#pragma once

#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/Collider.h"

#include <cstdint>

namespace Velta::Kit
{
class KitVehicleNoDrive;
struct KitWheelQueryResult;
struct KitTireForceInput;
struct KitTireForceOutput;
} // namespace Velta::Kit

struct WheelFrictionCurve
{
    float extremumSlip = 1;
    float extremumValue = 20000;
    float asymptoteSlip = 2;
    float asymptoteValue = 10000;
    float stiffness = 1;
    static const char* TypeName() { return "WheelFrictionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "m_ExtremumSlip");
        transfer.Transfer(extremumValue, "m_ExtremumValue");
        transfer.Transfer(asymptoteSlip, "m_AsymptoteSlip");
        transfer.Transfer(asymptoteValue, "m_AsymptoteValue");
        transfer.Transfer(stiffness, "m_Stiffness");
    }
};

// What a wheel touches: the contact, the collider hit and the tyre's slips and forces.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

// One wheel of the vehicle that the wheel colliders under a rigid body form together.
class WheelCollider : public Collider
{
public:
    static TypeRecord s_TypeRecord;
    WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    static void InitializeClass();

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void Deactivate(std::int32_t kind) override;
    void WillDestroy() override;
    bool GetEnabled() const override { return m_WheelEnabled; }
    void SetEnabled(bool enabled) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetAfterAdd() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    Rigidbody* GetAttachedRigidbody() const override { return m_AttachedBody; }
    void RecreateShape() override;
    void ReleaseShape() override;

    void CreateShape();
    int CreateShapeIfActive();
    void OnParentChanged(std::int32_t flags);
    void OnLayersChanged();
    int GetWheelIndex() const { return m_WheelIndex; }

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Velta::JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const Velta::JointSpring& spring);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    void SetForceAppPointDistance(float distance);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetWheelDampingRate(float rate);
    const WheelFrictionCurve& GetForwardFriction() const { return m_Friction[0]; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_Friction[1]; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // The wheel's drive: motor and brake torque in newton metres, steer angle in degrees.
    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);
    bool IsGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    float GetRpm() const;
    // The compression of the suspension from its rest position (positive when compressed).
    float GetSuspensionCompression() const;

    // For the vehicles module.
    static void ComputeSprungMasses(Velta::Kit::KitVehicleNoDrive& vehicle, float bodyMass);
    static void TireForce(const void* curves, const Velta::Kit::KitTireForceInput& input,
                          Velta::Kit::KitTireForceOutput& output);
    void OnVehicleIndexMoved(int index);
    // Releases every wheel of this collider's vehicle; false when it has none.
    bool ReleaseVehicleOfBody();

protected:
    ~WheelCollider() override;
    bool MakeGeometry(const Vector3f&, Velta::Kit::KitGeometry&, Vector3f&,
                      Quaternionf&) const override
    {
        return false;
    }

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    Rigidbody* FindAttachedBody(const Rigidbody* excluded = nullptr) const;
    Velta::Kit::KitVehicleNoDrive* LiveVehicle() const;
    void AddWheel();
    void SetupWheel(unsigned index);
    void UpdateWheelGeometry(Velta::Kit::KitVehicleNoDrive& vehicle) const;
    void ApplyWheelData(Velta::Kit::KitVehicleNoDrive& vehicle) const;
    void ApplySuspensionTravel(Velta::Kit::KitVehicleNoDrive& vehicle) const;
    void WakeBody() const;
    const Velta::Kit::KitWheelQueryResult* QueryResult() const;
    float ScaleY() const;

    Vector3f m_Center;
    float m_Radius = 0.5f;
    Velta::JointSpring m_SuspensionSpring{35000, 4500, 0.5f};
    float m_SuspensionDistance = 0.3f;
    float m_ForceAppPointDistance = 0;
    float m_Mass = 20;
    float m_WheelDampingRate = 0.25f;
    // Forward then sideways: the tyre force callback reads the pair through one pointer.
    WheelFrictionCurve m_Friction[2];
    bool m_WheelEnabled = true;
    Rigidbody* m_AttachedBody = nullptr;
    std::int32_t m_WheelIndex = -1;
};
