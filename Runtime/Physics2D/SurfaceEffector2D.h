#pragma once

#include "Runtime/Physics2D/Effector2D.h"

// A conveyor: every step each touching dynamic body's speed along the surface moves the force
// scale's fraction of the way to the target speed, once per contact; friction and bounce can be
// switched off.
class SurfaceEffector2D : public Effector2D
{
public:
    static TypeRecord s_TypeRecord;

    SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void OnContactBegin(const EffectorContact& record) override;
    void ApplyEffect(float fixedStep) override;
    bool TracksContacts() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; CheckConsistency(); }
    void SetSpeedVariation(float variation) { m_SpeedVariation = variation; CheckConsistency(); }
    float GetForceScale() const { return m_ForceScale; }
    void SetForceScale(float scale) { m_ForceScale = scale; CheckConsistency(); }
    void SetUseContactForce(bool use) { m_UseContactForce = use; }
    void SetUseFriction(bool use) { m_UseFriction = use; }
    void SetUseBounce(bool use) { m_UseBounce = use; }

protected:
    ~SurfaceEffector2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    EffectorRandom m_Random;
    float m_Speed = 1;
    float m_SpeedVariation = 0;
    float m_ForceScale = 0.1f;
    bool m_UseContactForce = false;
    bool m_UseFriction = true;
    bool m_UseBounce = true;
};
