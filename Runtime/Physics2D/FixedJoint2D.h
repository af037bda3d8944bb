#pragma once

#include "Runtime/Physics2D/AnchoredJoint2D.h"

// Welds the two bodies at their relative pose, rigidly or with a spring of the given frequency
// and damping; the relative angle is kept across disabling and re-enabling.
class FixedJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    FixedJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void CreateJoint() override;
    void DestroyJoint(bool forgetReferenceAngle) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void SetFrequency(float hertz) { m_Frequency = hertz; CheckConsistency(); }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; CheckConsistency(); }
    bool HasReferenceAngle() const { return m_ReferenceAngle.kept; }

protected:
    ~FixedJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_DampingRatio = 0;
    float m_Frequency = 0;
    KeptReferenceAngle2D m_ReferenceAngle;
};
