#pragma once

#include "Runtime/Physics2D/AnchoredJoint2D.h"

// Resists the relative linear and angular motion of the two bodies up to a maximum force and
// torque.
class FrictionJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    FrictionJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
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

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);

protected:
    ~FrictionJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ApplyToLiveJoint();

    float m_MaxForce = 1;
    float m_MaxTorque = 1;
};
