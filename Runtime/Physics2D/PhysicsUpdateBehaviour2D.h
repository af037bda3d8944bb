#pragma once

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourListNode.h"

// A behaviour that runs in the fixed update before the behaviours of execution order 0.
class PhysicsUpdateBehaviour2D : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~PhysicsUpdateBehaviour2D() override;

private:
    BehaviourListNode m_FixedUpdateNode;
};
