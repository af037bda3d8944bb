#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/Joint2D.h"

// Pulls a point of the own body (the anchor, in the own transform's space before scale)
// towards a world target with a spring of bounded force. It never has a connected rigidbody:
// it pulls against the ground body, and always collides with it.
class TargetJoint2D : public Joint2D
{
public:
    static TypeRecord s_TypeRecord;

    TargetJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ResetAfterAdd() override { ConfigureTarget(); }
    void CheckConsistency() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CreateJoint() override;
    bool ConnectedBodyFirst() const override { return true; }
    bool UsesConnectedBody() const override { return false; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const Vector2f& GetTarget() const { return m_Target; }
    void SetTarget(const Vector2f& target);
    // The target becomes the game object's world position.
    void ConfigureTarget();
    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector2f& anchor);
    float GetMaxForce() const { return m_MaxForce; }
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float hertz);
    float GetDampingRatio() const { return m_DampingRatio; }
    bool GetAutoConfigureTarget() const { return m_AutoConfigureTarget; }
    void SetAutoConfigureTarget(bool autoConfigure) { m_AutoConfigureTarget = autoConfigure; }

protected:
    ~TargetJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ApplySpringToLiveJoint();

    Vector2f m_Anchor;
    Vector2f m_Target;
    bool m_AutoConfigureTarget = true;
    float m_MaxForce = 10000;
    float m_DampingRatio = 1;
    float m_Frequency = 5;
};
