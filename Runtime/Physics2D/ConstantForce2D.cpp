#include "Runtime/Physics2D/ConstantForce2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>

TypeRecord ConstantForce2D::s_TypeRecord;

ConstantForce2D::ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : PhysicsUpdateBehaviour2D(label, mode)
{
}

void ConstantForce2D::ResetToDefaults()
{
    PhysicsUpdateBehaviour2D::ResetToDefaults();
    m_Force = Vector2f();
    m_RelativeForce = Vector2f();
    m_Torque = 0;
}

void ConstantForce2D::CheckConsistency()
{
    PhysicsUpdateBehaviour2D::CheckConsistency();
    m_Force = FiniteOr(m_Force, Vector2f());
    m_RelativeForce = FiniteOr(m_RelativeForce, Vector2f());
    if (!std::isfinite(m_Torque))
        m_Torque = 0;
}

void ConstantForce2D::RunFixedUpdate()
{
    GameObject* gameObject = GetGameObject();
    Rigidbody2D* body = gameObject ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
    if (!body)
        return;
    body->AddForce(m_Force, kForceMode2DForce);
    body->AddRelativeForce(m_RelativeForce, kForceMode2DForce);
    body->AddTorque(kForceMode2DForce, m_Torque * kDegreesToRadians);
}

template <class TransferFunction>
void ConstantForce2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(ConstantForce2D, PhysicsUpdateBehaviour2D, TransferFields)
