#pragma once

#include "Runtime/Objects/NamedObject.h"

// The friction and bounciness colliders give their shapes.
class PhysicsMaterial2D : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetFriction(float friction) { m_Friction = friction; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

protected:
    ~PhysicsMaterial2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_Friction = 0.4f;
    float m_Bounciness = 0;
};
