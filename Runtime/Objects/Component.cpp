#include "Runtime/Objects/Component.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/GarbageCollectorMarkingState.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
constexpr TransferMetaFlags kGameObjectReferenceMetaFlags = 0x41;
} // namespace

namespace Velta
{
TypeRecord Component::s_TypeRecord;

Component::Component(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_GameObject(nullptr)
{
}

void Component::CheckConsistency()
{
    EditorExtension::CheckConsistency();
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    const basic_string message = FormatString(
        "CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName());
    VELTA_LOG_ENTRY(message, kLogFlagError, m_GameObject->GetInstanceID());
    m_GameObject->AddComponentPair(*this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SetEnabled(bool)
{
    const basic_string message = FormatString(
        "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on "
        "this class.",
        GetClassName());
    VELTA_LOG_ENTRY(message, kLogFlagWarning, GetInstanceID());
}

void Component::SendMessageToGameObject(const EngineMessageId& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageToComponents(message, data);
}

void Component::SendMessage(const EngineMessageId& message, MessageData& data)
{
    GetMessageHandlerRegistry().SendToObject(this, GetRuntimeTypeIndex(), message.GetMessageIndex(),
                                             data);
}

void Component::MarkDependencies(GarbageCollectorMarkingState& collector) const
{
    if (m_GameObject != nullptr)
        UnusedAssetMark(m_GameObject->GetInstanceID(), collector);
}

template <class TransferFunction>
void Component::TransferGameObjectReference(TransferFunction& transfer)
{
    if (transfer.HasFlag(kTransferSkipObjectReferences))
        return;
    PPtr<GameObject> reference(m_GameObject);
    transfer.Transfer(reference, "m_GameObject", kGameObjectReferenceMetaFlags);
    if constexpr (TransferFunction::IsReading())
        m_GameObject = reference.Get();
    else if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_GameObject = reference.Get();
    }
}

DEFINE_FIELD_TRANSFERS(Component, EditorExtension, TransferGameObjectReference)
} // namespace Velta
