#pragma once

#include "Runtime/Physics3D/Joint.h"
#include "Runtime/Physics3D/SoftJointLimit.h"

namespace Velta
{
// The ragdoll joint: a ball and socket whose twist about the axis has a low and a high limit and
// whose swings about the swing axis and the third axis have limits of their own.
class CharacterJoint : public Joint
{
public:
    static TypeRecord s_TypeRecord;
    CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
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

    virtual void SetSwingAxis(const Vector3f& axis);
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    void SetEnableProjection(bool enable) { m_EnableProjection = enable; }

    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    const SoftJointLimitSpring& GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    const SoftJointLimitSpring& GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }

protected:
    ~CharacterJoint() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    bool TransferOldLimits(TransferFunction& transfer);
    bool HasLiveKitJoint() const;
    void ApplyTwist(bool low);
    void ApplySwing(int which);
    void ApplyTwistSpring();
    void ApplySwingSpring();

    Vector3f m_SwingAxis{0, 1, 0};
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection = false;
    float m_ProjectionDistance = 0;
    float m_ProjectionAngle = 0;
};
} // namespace Velta
