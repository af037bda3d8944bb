#pragma once

#include "Runtime/Physics2D/HingeJoint2D.h"

// Translation limits in world units.
struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0;
    float m_UpperTranslation = 0;

    static const char* TypeName() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

// The bodies slide along one direction (degrees, in the own body's frame), with an optional
// motor (units per second) and translation limits. With automatic angle the direction points
// from the own anchor to the connected one at creation. The reference angle is kept across
// disabling and re-enabling.
class SliderJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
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
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);
    bool GetUseLimits() const { return m_UseLimits; }
    float GetAngle() const { return m_Angle; }
    void SetAngle(float degrees);
    bool GetAutoConfigureAngle() const { return m_AutoConfigureAngle; }
    void SetAutoConfigureAngle(bool autoConfigure) { m_AutoConfigureAngle = autoConfigure; }
    // The direction from the own anchor to the connected one, in degrees (0 when they meet).
    void CalculateAutoAngle(const b2Vec2& anchorA, const b2Vec2& anchorB);

protected:
    ~SliderJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ClampSettings();

    bool m_AutoConfigureAngle = true;
    float m_Angle = 0;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;
    KeptReferenceAngle2D m_ReferenceAngle;
};
