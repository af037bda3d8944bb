#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourListNode.h"

// Pushes the body on its game object with a constant force and torque, in world space and in
// the body's local space, on every fixed step before the physics step.
class ConstantForce : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void RunFixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

protected:
    ~ConstantForce() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    BehaviourListNode m_FixedUpdateNode;
};
