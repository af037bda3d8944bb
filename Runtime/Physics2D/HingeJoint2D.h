#pragma once

#include "Runtime/Physics2D/AnchoredJoint2D.h"

// A joint motor: target speed and the largest force or torque it may apply.
struct JointMotor2D
{
    float m_MotorSpeed = 0;
    float m_MaximumMotorForce = 10000;

    static const char* TypeName() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// Rotation limits in degrees, relative to the angle the hinge was created at.
struct JointAngleLimits2D
{
    float m_LowerAngle = 0;
    float m_UpperAngle = 359;

    static const char* TypeName() { return "JointAngleLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// The bodies rotate about the anchor, with an optional motor (degrees per second) and angle
// limits; the reference angle is kept across disabling and re-enabling.
class HingeJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CreateJoint() override;
    void DestroyJoint(bool forgetReferenceAngle) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    bool GetUseMotor() const { return m_UseMotor; }
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);
    bool GetUseLimits() const { return m_UseLimits; }
    bool HasReferenceAngle() const { return m_ReferenceAngle.kept; }

protected:
    ~HingeJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ClampSettings();

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimits2D m_AngleLimits;
    KeptReferenceAngle2D m_ReferenceAngle;
};
