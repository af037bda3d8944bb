#pragma once

#include "Runtime/Physics2D/AnchoredJoint2D.h"

// Pulls the anchors towards a rest distance with a spring of the given frequency and damping; a
// frequency of 0 holds the distance rigidly.
class SpringJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void CreateJoint() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; CheckConsistency(); }
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float hertz) { m_Frequency = hertz; CheckConsistency(); }
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; CheckConsistency(); }
    void SetAutoConfigureDistance(bool autoConfigure) { m_AutoConfigureDistance = autoConfigure; }

protected:
    ~SpringJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_Distance = 1;
    float m_DampingRatio = 0;
    float m_Frequency = 1;
    bool m_AutoConfigureDistance = true;
};
