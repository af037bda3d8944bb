#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/Joint2D.h"

// Drives the connected body (the ground body without one) towards a linear offset (in the own
// body's frame) and an angular offset (degrees) from the own body, with bounded force and
// torque. With automatic offset the current relative pose is taken at each creation.
class RelativeJoint2D : public Joint2D
{
public:
    static TypeRecord s_TypeRecord;

    RelativeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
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

    const Vector2f& GetLinearOffset() const { return m_LinearOffset; }
    void SetLinearOffset(const Vector2f& offset);
    float GetAngularOffset() const { return m_AngularOffset; }
    void SetAngularOffset(float degrees);
    float GetMaxForce() const { return m_MaxForce; }
    float GetMaxTorque() const { return m_MaxTorque; }
    float GetCorrectionScale() const { return m_CorrectionScale; }
    bool GetAutoConfigureOffset() const { return m_AutoConfigureOffset; }
    void SetAutoConfigureOffset(bool autoConfigure) { m_AutoConfigureOffset = autoConfigure; }

protected:
    ~RelativeJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void MeasureOffsets(const b2Body& own, const b2Body& connected);

    float m_MaxForce = 10000;
    float m_MaxTorque = 10000;
    float m_CorrectionScale = 0.3f;
    bool m_AutoConfigureOffset = true;
    Vector2f m_LinearOffset;
    float m_AngularOffset = 0;
};
