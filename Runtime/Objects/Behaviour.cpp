#include "Runtime/Objects/Behaviour.h"

#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord Behaviour::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kEnabledFieldMetaFlags = 0x101;

bool GameObjectActiveInHierarchy(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}
} // namespace

Behaviour::Behaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Velta::Component(label, mode), m_Enabled(1), m_IsAdded(false)
{
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

void Behaviour::ActivateAfterLoad(std::int32_t awakeMode)
{
    Velta::Component::ActivateAfterLoad(awakeMode);
    UpdateEnabledState(GameObjectActiveInHierarchy(*this));
}

void Behaviour::Deactivate(std::int32_t)
{
    if (!m_IsAdded)
        return;
    m_IsAdded = false;
    RemoveFromManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(GameObjectActiveInHierarchy(*this));
}

void Behaviour::UpdateEnabledState(bool activeInHierarchy)
{
    const bool shouldBeAdded = m_Enabled != 0 && activeInHierarchy;
    // The flag changes before the call, so a re-entrant call sees the new state.
    if (shouldBeAdded && !m_IsAdded)
    {
        m_IsAdded = true;
        AddToManager();
    }
    else if (!shouldBeAdded && m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

template <class TransferFunction>
void Behaviour::TransferEnabled(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledFieldMetaFlags);
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Behaviour, Velta::Component, TransferEnabled)
