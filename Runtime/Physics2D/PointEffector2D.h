#pragma once

#include "Runtime/Physics2D/Effector2D.h"

enum EffectorForceMode2D : std::int32_t
{
    kEffectorForceModeConstant = 0,
    kEffectorForceModeInverseLinear = 1,
    kEffectorForceModeInverseSquared = 2,
};

// Attracts (negative magnitude) or repels the bodies touching the served colliders along the
// line from a source point, constant or falling off with distance, once per body and step.
class PointEffector2D : public Effector2D
{
public:
    static TypeRecord s_TypeRecord;

    PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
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

    void SetForceMagnitude(float magnitude) { m_ForceMagnitude = magnitude; CheckConsistency(); }
    void SetDistanceScale(float scale) { m_DistanceScale = scale; CheckConsistency(); }
    std::int32_t GetForceMode() const { return m_ForceMode; }
    void SetForceMode(std::int32_t mode) { m_ForceMode = mode; CheckConsistency(); }
    void SetForceSource(std::int32_t source) { m_ForceSource = source; CheckConsistency(); }
    void SetForceTarget(std::int32_t target) { m_ForceTarget = target; CheckConsistency(); }
    // The force of one record: the unit direction from source to target times the magnitude,
    // divided by the scaled distance (at least 1) once or twice by the mode.
    b2Vec2 ForceBetween(const b2Vec2& source, const b2Vec2& target, float magnitude) const;

protected:
    ~PointEffector2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    b2Vec2 BodySource(const EffectorContact& record) const;

    EffectorRandom m_Random;
    float m_ForceMagnitude = -10;
    float m_ForceVariation = 0;
    float m_DistanceScale = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0;
    std::int32_t m_ForceSource = 0;
    std::int32_t m_ForceTarget = 0;
    std::int32_t m_ForceMode = kEffectorForceModeConstant;
};
