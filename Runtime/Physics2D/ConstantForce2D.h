#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"

// Pushes the game object's dynamic rigidbody with a constant force, a constant body-relative
// force and a constant torque (degrees) on every fixed step.
class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
public:
    static TypeRecord s_TypeRecord;

    ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void RunFixedUpdate() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    Vector2f m_Force;
    Vector2f m_RelativeForce;
    float m_Torque = 0;

protected:
    ~ConstantForce2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};
