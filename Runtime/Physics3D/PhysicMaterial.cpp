#include "Runtime/Physics3D/PhysicMaterial.h"

#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitPhysics.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>

TypeRecord PhysicMaterial::s_TypeRecord;

namespace
{
float KitRestitution(float bounciness)
{
    return std::clamp(bounciness, 0.0f, 1.0f);
}
} // namespace

PhysicMaterial::PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

Object* PhysicMaterial::Create(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ProduceInstanceOf<PhysicMaterial>(label, mode);
}

void PhysicMaterial::InitializeClass()
{
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::ResetToDefaults()
{
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0;
}

void PhysicMaterial::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    Velta::Kit::KitPhysics* physics = GetPhysicsModuleState().physics;
    if (!m_KitMaterial && physics)
    {
        m_KitMaterial = physics->createMaterial(m_StaticFriction, m_DynamicFriction,
                                                KitRestitution(m_Bounciness));
        if (!m_KitMaterial)
            ErrorStringObject(
                "Could not create Material. Maybe you have too many materials in your scene. Only "
                "65535 are allowed.",
                GetInstanceID());
    }
    CopyToKitMaterial(nullptr);
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    if (physics && manager && manager->GetCachedDefaultMaterial() == this)
    {
        Velta::Kit::KitMaterial* first = nullptr;
        if (physics->getMaterials(&first, 1, 0) == 1)
            CopyToKitMaterial(first);
    }
}

void PhysicMaterial::ReleaseBeforeDestroy()
{
    ReleaseKitMaterial();
    NamedObject::ReleaseBeforeDestroy();
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (!m_KitMaterial)
        return;
    if (Velta::Kit::KitPhysics* physics = GetPhysicsModuleState().physics)
        physics->releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

void PhysicMaterial::CopyToKitMaterial(Velta::Kit::KitMaterial* target) const
{
    Velta::Kit::KitMaterial* material = target ? target : m_KitMaterial;
    if (!material)
        return;
    material->setDynamicFriction(m_DynamicFriction);
    material->setStaticFriction(m_StaticFriction);
    material->setRestitution(KitRestitution(m_Bounciness));
    material->setFrictionCombineMode(
        static_cast<Velta::Kit::KitCombineMode>(std::clamp(m_FrictionCombine, 0, 3)));
    material->setRestitutionCombineMode(
        static_cast<Velta::Kit::KitCombineMode>(std::clamp(m_BounceCombine, 0, 3)));
}

template <class TransferFunction>
void PhysicMaterial::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DynamicFriction, "dynamicFriction");
    transfer.Transfer(m_StaticFriction, "staticFriction");
    transfer.Transfer(m_Bounciness, "bounciness");
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}

void PhysicMaterial::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}
void PhysicMaterial::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}
void PhysicMaterial::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void PhysicMaterial::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void PhysicMaterial::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    TransferFields(transfer);
}
