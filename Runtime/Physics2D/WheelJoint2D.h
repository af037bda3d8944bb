#pragma once

#include "Runtime/Physics2D/HingeJoint2D.h"

// A wheel's suspension: spring damping ratio, frequency (hertz) and direction (degrees).
struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2;
    float m_Angle = 90;

    static const char* TypeName() { return "JointSuspension2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

// A wheel (the connected body) that turns freely on a sprung suspension along one direction of
// the own body, with an optional motor in degrees per second. It needs a connected rigidbody.
class WheelJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CreateJoint() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Stored as given (the live update of an animated motor is not clamped either).
    void SetMotor(const JointMotor2D& motor);
    bool GetUseMotor() const { return m_UseMotor; }
    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    // Reaches a live joint only when it is next recreated.
    void SetSuspension(const JointSuspension2D& suspension);

protected:
    ~WheelJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
};
