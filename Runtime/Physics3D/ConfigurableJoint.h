#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics3D/Joint.h"
#include "Runtime/Physics3D/SoftJointLimit.h"

#include <cstdint>

namespace Velta
{
struct JointDrive
{
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 3.4028235e38f;
    static const char* TypeName() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The six-degree joint: each linear axis and rotation locked, limited or free, with soft
// limits, drives towards a target pose and velocities, optional world-space axes and swapped
// body roles.
class ConfigurableJoint : public Joint
{
public:
    static TypeRecord s_TypeRecord;
    ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const override;
    void CreateKitJoint() override;

    // Settings are applied at the next creation (RefreshKitJoint makes it now when live).
    void RefreshKitJoint();

    Vector3f m_SecondaryAxis{0, 1, 0};
    std::int32_t m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    std::int32_t m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    Vector3f m_TargetPosition;
    Vector3f m_TargetVelocity;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    Quaternionf m_TargetRotation{0, 0, 0, 1};
    Vector3f m_TargetAngularVelocity;
    std::int32_t m_RotationDriveMode = 0;
    JointDrive m_AngularXDrive, m_AngularYZDrive, m_SlerpDrive;
    std::int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 180;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;

protected:
    ~ConfigurableJoint() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    bool TransferOldLimits(TransferFunction& transfer);
    void ApplySettings();
};
} // namespace Velta
