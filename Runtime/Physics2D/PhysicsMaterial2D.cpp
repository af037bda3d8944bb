#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord PhysicsMaterial2D::s_TypeRecord;

namespace
{
constexpr float kMaterialLimit = 100000;
}

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

void PhysicsMaterial2D::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_Friction = 0.4f;
    m_Bounciness = 0;
}

void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_Friction = ClampFinite(m_Friction, 0, kMaterialLimit, 0);
    m_Bounciness = ClampFinite(m_Bounciness, 0, kMaterialLimit, 0);
}

template <class TransferFunction>
void PhysicsMaterial2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Friction, "friction");
    transfer.Transfer(m_Bounciness, "bounciness");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(PhysicsMaterial2D, NamedObject, TransferFields)
