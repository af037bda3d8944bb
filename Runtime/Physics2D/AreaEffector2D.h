#pragma once

#include "Runtime/Physics2D/Effector2D.h"

enum EffectorForceTarget2D : std::int32_t
{
    kEffectorForceTargetRigidbody = 0,
    kEffectorForceTargetCollider = 1,
};

// A constant directional force, with a random variation, on every dynamic body touching the
// served colliders, once per body and step, followed by the effector's drag.
class AreaEffector2D : public Effector2D
{
public:
    static TypeRecord s_TypeRecord;
    static void InitializeClass();
    static void CleanupClass() {}

    AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ApplyEffect(float fixedStep) override;
    bool TracksContacts() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetForceAngle() const { return m_ForceAngle; }
    void SetForceAngle(float degrees) { m_ForceAngle = degrees; CheckConsistency(); }
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude) { m_ForceMagnitude = magnitude; CheckConsistency(); }
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation) { m_ForceVariation = variation; CheckConsistency(); }
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag) { m_Drag = drag; CheckConsistency(); }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag) { m_AngularDrag = drag; CheckConsistency(); }
    std::int32_t GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(std::int32_t target) { m_ForceTarget = target; CheckConsistency(); }
    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    void SetUseGlobalAngle(bool global) { m_UseGlobalAngle = global; }
    // The magnitude of the next step's force: the magnitude plus the variation times a draw.
    float DrawMagnitude() { return m_ForceMagnitude + m_ForceVariation * m_Random.Draw(); }

protected:
    ~AreaEffector2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    float WorldAngle() const;

    EffectorRandom m_Random;
    float m_ForceAngle = 0;
    float m_ForceMagnitude = 10;
    float m_ForceVariation = 0;
    float m_Drag = 0;
    float m_AngularDrag = 0;
    std::int32_t m_ForceTarget = kEffectorForceTargetRigidbody;
    bool m_UseGlobalAngle = false;
};
