#include "Runtime/Objects/GameObject.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ComponentMessages.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/GarbageCollectorMarkingState.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"

#include <utility>
#include <vector>

TypeRecord GameObject::s_TypeRecord;

namespace
{
constexpr std::uint32_t kForeignComponentHideFlags = 61;
constexpr int kClassVersion = 5;
constexpr TransferMetaFlags kComponentListMetaFlags = 65;

// One stored entry of the component list: only the reference; the type index is taken from
// the component itself.
struct SerializedComponentPair
{
    PPtr<Velta::Component> component;

    static const char* TypeName() { return "ComponentPair"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(component, "component");
    }
};

// Before version 5 the list was a vector of pairs {class id, component}.
using LegacyComponentList = std::vector<std::pair<std::int32_t, PPtr<Velta::Component>>>;

void LogErrorFor(const basic_string& message, const GameObject& gameObject)
{
    VELTA_LOG_ENTRY(message, kLogFlagError, gameObject.GetInstanceID());
}

const char* ClassNameOfTypeIndex(std::int32_t typeIndex)
{
    const TypeRecord* record =
        typeIndex >= 0 ? RuntimeTypeRecordAt(static_cast<std::uint32_t>(typeIndex)) : nullptr;
    return record != nullptr ? record->className : Velta::Component::s_TypeRecord.className;
}

std::int32_t InstanceIdOfPair(const ComponentPair& pair)
{
    return pair.component != nullptr ? pair.component->GetInstanceID() : 0;
}

bool IsInTransformFamily(const TypeRecord* transformRecord, std::int32_t typeIndex)
{
    return transformRecord != nullptr &&
           transformRecord->HasDescendantIndex(static_cast<std::uint32_t>(typeIndex));
}
} // namespace

GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Components(label), m_Layer(0), m_Tag(0), m_IsActive(0),
      m_IsActiveCached(kActiveStateUnknown), m_ActivationState(0), m_TransformChangeInterest(0)
{
    m_ActiveListNode.owner = this;
}

GameObject::~GameObject()
{
    // An object must never stay in an active list after it is gone.
    m_ActiveListNode.Unlink();
}

void GameObject::InitializeClass()
{
    GameObjectActiveLists::Create();
}

void GameObject::CleanupClass()
{
    GameObjectActiveLists::Destroy();
}

void GameObject::ActivateAfterLoad(std::int32_t awakeMode)
{
    EditorExtension::ActivateAfterLoad(awakeMode);
    if (awakeMode == kAwakeLoadedFromFile)
        m_IsActiveCached = kActiveStateUnknown;
    UpdateTransformChangeInterest();
    UpdateActiveListMembership();
}

void GameObject::ResetToDefaults()
{
    EditorExtension::ResetToDefaults();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name, AllocationLabel());
}

void GameObject::SetHideFlags(std::uint32_t flags)
{
    EditorExtension::SetHideFlags(flags);
    for (ComponentPair& pair : m_Components)
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
}

// Queries

Velta::Component* GameObject::QueryComponentOfType(const TypeRecord& record) const
{
    for (const ComponentPair& pair : m_Components)
        if (record.HasDescendantIndex(static_cast<std::uint32_t>(pair.typeIndex)))
            return pair.component;
    return nullptr;
}

Velta::Component* GameObject::QueryComponentExactType(const TypeRecord& record) const
{
    for (const ComponentPair& pair : m_Components)
        if (static_cast<std::uint32_t>(pair.typeIndex) == record.runtimeTypeIndex)
            return pair.component;
    return nullptr;
}

Velta::Component* GameObject::QueryTransform() const
{
    const TypeRecord* transformRecord = TransformTypeRecord();
    return transformRecord != nullptr ? QueryComponentOfType(*transformRecord) : nullptr;
}

int GameObject::GetComponentIndex(const Velta::Component* component) const
{
    for (std::size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component == component)
            return static_cast<int>(i);
    return -1;
}

bool GameObject::IsActiveInHierarchy() const
{
    if (m_IsActiveCached != kActiveStateUnknown)
        return m_IsActiveCached != 0;
    return ComputeActiveInHierarchy(QueryTransform());
}

bool GameObject::ComputeActiveInHierarchy(Velta::Component* transform) const
{
    m_IsActiveCached = (m_IsActive != 0 && !IsPersistent()) ? 1 : 0;
    GameObject* parent = transform != nullptr ? ParentGameObjectOf(*transform) : nullptr;
    if (parent == nullptr || m_IsActiveCached == 0)
        return m_IsActiveCached != 0;
    m_IsActiveCached = parent->IsActiveInHierarchy() ? 1 : 0;
    return m_IsActiveCached != 0;
}

bool GameObject::IsSelfAndParentsActive() const
{
    for (const GameObject* gameObject = this; gameObject != nullptr;)
    {
        if (gameObject->m_IsActive == 0)
            return false;
        Velta::Component* transform = gameObject->QueryTransform();
        gameObject = transform != nullptr ? ParentGameObjectOf(*transform) : nullptr;
    }
    return true;
}

// Component list primitives

void GameObject::ErasePairAt(std::size_t index)
{
    for (std::size_t i = index + 1; i < m_Components.size(); ++i)
        m_Components[i - 1] = m_Components[i];
    m_Components.Resize(m_Components.size() - 1);
}

void GameObject::InsertPairAt(std::size_t index, const ComponentPair& pair)
{
    m_Components.PushBack(pair);
    for (std::size_t i = m_Components.size() - 1; i > index; --i)
        m_Components[i] = m_Components[i - 1];
    m_Components[index] = pair;
}

void GameObject::MoveComponentPair(std::size_t from, std::size_t to)
{
    const ComponentPair pair = m_Components[from];
    ErasePairAt(from);
    InsertPairAt(to, pair);
}

void GameObject::AddComponentPair(Velta::Component& component)
{
    m_Components.PushBack(
        ComponentPair{static_cast<std::int32_t>(component.GetRuntimeTypeIndex()), &component});
    FinishAddComponent(component);
}

void GameObject::InsertComponentPairAtFront(Velta::Component& component)
{
    InsertPairAt(
        0, ComponentPair{static_cast<std::int32_t>(component.GetRuntimeTypeIndex()), &component});
    FinishAddComponent(component);
}

void GameObject::AppendComponentPairRaw(Velta::Component& component)
{
    m_Components.PushBack(
        ComponentPair{static_cast<std::int32_t>(component.GetRuntimeTypeIndex()), &component});
    component.SetGameObjectInternal(this);
}

void GameObject::FinishAddComponent(Velta::Component& component)
{
    component.SetGameObjectInternal(this);
    component.SetHideFlags(GetHideFlags());
    UpdateTransformChangeInterest();
    component.ActivateAfterLoad(IsActiveInHierarchy() ? kAwakeActivated : kAwakeCreatedOrReset);
}

void GameObject::RemoveComponentAt(std::size_t index)
{
    if (index >= m_Components.size())
        return;
    Velta::Component* removed = m_Components[index].component;
    ErasePairAt(index);
    if (removed != nullptr)
        removed->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetData(removed, &Velta::Component::s_TypeRecord);
    SendMessageToComponents(kOnDidRemoveComponent, data);
    UpdateTransformChangeInterest();
}

void GameObject::ReplaceTransformComponent(Velta::Component& newTransform)
{
    // The current transform is the first one; it is found rather than assumed at position 0,
    // so that a list whose order is broken never loses another component here.
    const TypeRecord* transformRecord = TransformTypeRecord();
    std::size_t index = 0;
    while (index < m_Components.size() &&
           !IsInTransformFamily(transformRecord, m_Components[index].typeIndex))
        ++index;
    if (index == m_Components.size() || m_Components[index].component == nullptr)
    {
        InsertComponentPairAtFront(newTransform);
        return;
    }
    Velta::Component* oldTransform = m_Components[index].component;
    const TransformHierarchyHooks& hooks = GetTransformHierarchyHooks();
    if (hooks.handOverPlace != nullptr)
        hooks.handOverPlace(*oldTransform, newTransform);
    m_Components[index] =
        ComponentPair{static_cast<std::int32_t>(newTransform.GetRuntimeTypeIndex()), &newTransform};
    if (index != 0)
        MoveComponentPair(index, 0);
    oldTransform->SetGameObjectInternal(nullptr);
    FinishAddComponent(newTransform);
    DeleteObjectAndFree(oldTransform);
}

void GameObject::RemoveSurplusTransform(std::size_t keptIndex, std::size_t removedIndex)
{
    Velta::Component* kept = m_Components[keptIndex].component;
    Velta::Component* removed = m_Components[removedIndex].component;
    const bool wasActive = IsActiveInHierarchy();
    if (wasActive)
        Deactivate(0);
    const TransformHierarchyHooks& hooks = GetTransformHierarchyHooks();
    if (hooks.handOverPlace != nullptr && kept != nullptr && removed != nullptr)
        hooks.handOverPlace(*removed, *kept);
    const int index = GetComponentIndex(removed);
    if (index >= 0)
        RemoveComponentAt(static_cast<std::size_t>(index));
    DeleteObjectAndFree(removed);
    if (wasActive)
        Activate();
}

bool GameObject::EnsureSingleTransform(bool keepLaterAlways, bool fixPersistent)
{
    const TypeRecord* transformRecord = TransformTypeRecord();
    // Without transform classes there is nothing to keep single.
    if (transformRecord == nullptr)
        return true;
    const TypeRecord* rectRecord = RectTransformTypeRecord();

    std::size_t found = 0;
    for (const ComponentPair& pair : m_Components)
        if (IsInTransformFamily(transformRecord, pair.typeIndex))
            ++found;
    if (found > 1 && !fixPersistent && IsPersistent())
        return false;

    bool reconciledTwoClasses = false;
    for (;;)
    {
        std::size_t first = m_Components.size();
        std::size_t second = m_Components.size();
        for (std::size_t i = 0; i < m_Components.size(); ++i)
            if (IsInTransformFamily(transformRecord, m_Components[i].typeIndex))
            {
                if (first == m_Components.size())
                    first = i;
                else
                {
                    second = i;
                    break;
                }
            }
        if (second == m_Components.size())
            break;
        const bool sameClass = m_Components[first].typeIndex == m_Components[second].typeIndex;
        if (sameClass || reconciledTwoClasses)
        {
            RemoveSurplusTransform(first, second);
            continue;
        }
        reconciledTwoClasses = true;
        const bool earlierIsRect = IsInTransformFamily(rectRecord, m_Components[first].typeIndex);
        if (!earlierIsRect || keepLaterAlways)
            RemoveSurplusTransform(second, first);
        else
            RemoveSurplusTransform(first, second);
    }

    if (found == 0)
    {
        LogErrorFor("Transform component could not be found on game object. Adding one!", *this);
        AddComponentInternal(*this, transformRecord, nullptr, nullptr, nullptr);
    }
    for (std::size_t i = 1; i < m_Components.size(); ++i)
        if (IsInTransformFamily(transformRecord, m_Components[i].typeIndex))
        {
            MoveComponentPair(i, 0);
            break;
        }
    return found <= 1;
}

// Properties

void GameObject::SetLayer(std::uint32_t layer)
{
    if (layer > kMaxLayer)
    {
        LogErrorFor("A game object can only be in one layer. The layer needs to be in the range "
                    "[0...31]",
                    *this);
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageToComponents(kOnLayersChanged, data);
}

void GameObject::SetTagId(std::uint16_t tag)
{
    m_Tag = tag;
    UpdateActiveListMembership();
    MessageData data;
    SendMessageToComponents(kOnLayersChanged, data);
}

void GameObject::CopyLayerTagActiveAndName(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    m_IsActiveCached = kActiveStateUnknown;
    m_Name.AssignShared(source.m_Name);
}

// Activation

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    if (IsDestroying())
    {
        LogErrorFor("GameObjects can not be made active when they are being destroyed.", *this);
        return;
    }
    m_IsActive = 1;
    ActivateAwakeRecursively(0);
}

void GameObject::Deactivate(std::int32_t kind)
{
    const bool wasActiveInHierarchy = IsActiveInHierarchy();
    m_IsActive = 0;
    if (wasActiveInHierarchy)
        ActivateAwakeRecursively(kind);
}

void GameObject::ActivateAwakeRecursively(std::int32_t kind)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(kind, queue);
    queue.AwakeAll(kAwakeActivated, false);
}

void GameObject::ActivateAwakeRecursivelyInternal(std::int32_t kind, AwakeFromLoadQueue& queue)
{
    if (IsActivating())
    {
        LogErrorFor("GameObject is already being activated or deactivated.", *this);
        return;
    }
    const std::uint8_t oldState = m_IsActiveCached;
    // Looked up once: the state and the walk over the children both need it.
    Velta::Component* transform = QueryTransform();
    const bool newState = ComputeActiveInHierarchy(transform);
    const bool changed = oldState == kActiveStateUnknown || (oldState != 0) != newState;
    // The mark of destruction stays through the pass: it lasts until the object is freed.
    const std::uint32_t destroying = m_ActivationState & kBeingDestroyed;
    m_ActivationState = destroying | (newState ? kActivating : kDeactivating);

    if (transform != nullptr)
        for (std::size_t i = 0; i < TransformChildCount(*transform); ++i)
            if (GameObject* child = TransformChildGameObject(*transform, i))
                child->ActivateAwakeRecursivelyInternal(kind, queue);

    if (changed)
    {
        m_ActivationState =
            destroying | (newState ? kActivatingComponents : kDeactivatingComponents);
        // Deactivation callbacks may change the list, so it is read afresh at every step.
        for (std::size_t i = 0; i < m_Components.size(); ++i)
        {
            Velta::Component* component = m_Components[i].component;
            if (component == nullptr)
                continue;
            if (newState)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
                component->Deactivate(kind);
        }
        UpdateActiveListMembership();
    }
    m_ActivationState = destroying;
}

void GameObject::RefreshActivation()
{
    if (m_IsActiveCached != kActiveStateUnknown)
        ActivateAwakeRecursively(0);
}

void GameObject::WillDestroyComponents()
{
    m_ActivationState = kBeingDestroyed;
    for (std::size_t i = 0; i < m_Components.size(); ++i)
        if (Velta::Component* component = m_Components[i].component)
            component->WillDestroy();
}

// Other

void GameObject::UpdateActiveListMembership()
{
    m_ActiveListNode.Unlink();
    GameObjectActiveLists* lists = GameObjectActiveLists::Get();
    if (lists == nullptr || !IsActiveInHierarchy())
        return;
    m_ActiveListNode.InsertAfter(m_Tag != 0 ? lists->tagged : lists->untagged);
}

void GameObject::UpdateTransformChangeInterest()
{
    if (IsDestroying())
        return;
    std::uint32_t interest = 0;
    for (const ComponentPair& pair : m_Components)
        if (pair.component != nullptr)
            interest |= pair.component->TransformChangeInterestMask();
    if (interest == m_TransformChangeInterest)
        return;
    m_TransformChangeInterest = interest;
    for (std::size_t i = 0; i < m_Components.size(); ++i)
        if (Velta::Component* component = m_Components[i].component)
            component->ApplyTransformChangeInterest(interest);
}

void GameObject::MarkDependencies(GarbageCollectorMarkingState& collector) const
{
    for (const ComponentPair& pair : m_Components)
        UnusedAssetMark(InstanceIdOfPair(pair), collector);
}

void GameObject::SendMessageToComponents(const EngineMessageId& message, MessageData& data)
{
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    const std::int32_t messageIndex = message.GetMessageIndex();
    // A handler may change the list; the index walk re-reads its size at every step.
    for (std::size_t i = 0; i < m_Components.size(); ++i)
    {
        const ComponentPair pair = m_Components[i];
        const auto classIndex = static_cast<std::uint32_t>(pair.typeIndex);
        // A pair read from a reference that named nothing has no component to deliver to.
        if (registry.HasHandler(classIndex, messageIndex) && pair.component != nullptr)
            registry.SendToObject(pair.component, classIndex, messageIndex, data);
    }
}

bool GameObject::WillHandleMessage(const EngineMessageId& message)
{
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    for (const ComponentPair& pair : m_Components)
        if (pair.component != nullptr &&
            registry.WillHandle(pair.component, static_cast<std::uint32_t>(pair.typeIndex),
                                message))
            return true;
    return false;
}

// Consistency after loading

void GameObject::RemoveDuplicateComponents()
{
    for (std::size_t i = 0; i < m_Components.size(); ++i)
        for (std::size_t j = i + 1; j < m_Components.size();)
        {
            if (InstanceIdOfPair(m_Components[j]) != InstanceIdOfPair(m_Components[i]))
            {
                ++j;
                continue;
            }
            LogErrorFor(FormatString("Object %s (named '%s') has multiple entries of the same %s "
                                     "component. Removing it!",
                                     GetClassName(), GetName(),
                                     ClassNameOfTypeIndex(m_Components[i].typeIndex)),
                        *this);
            ErasePairAt(j);
        }
}

void GameObject::RemoveUnloadableComponents()
{
    for (std::size_t i = 0; i < m_Components.size();)
    {
        if (IsInstanceIdAvailable(InstanceIdOfPair(m_Components[i])))
        {
            ++i;
            continue;
        }
        LogErrorFor("Component could not be loaded when loading game object. Cleaning up!", *this);
        ErasePairAt(i);
    }
}

void GameObject::RefreshComponentTypeIndices()
{
    for (ComponentPair& pair : m_Components)
        pair.typeIndex = pair.component != nullptr
                             ? static_cast<std::int32_t>(pair.component->GetRuntimeTypeIndex())
                             : ComponentPair::kMissingTypeIndex;
}

void GameObject::RepairComponentBackReferences()
{
    for (std::size_t i = 0; i < m_Components.size();)
    {
        Velta::Component* component = m_Components[i].component;
        if (component == nullptr)
        {
            LogErrorFor(FormatString("Failed to load component (%s)! Removing it!",
                                     ClassNameOfTypeIndex(m_Components[i].typeIndex)),
                        *this);
            ErasePairAt(i);
            continue;
        }
        if (component->GetGameObject() == nullptr)
        {
            LogErrorFor(FormatString("Component (%s) has a broken GameObject reference. Fixing!",
                                     component->GetClassName()),
                        *this);
            component->SetGameObjectInternal(this);
        }
        else if (component->GetGameObject() != this)
        {
            LogErrorFor(FormatString("Failed to load component (%s)! Removing it!",
                                     component->GetClassName()),
                        *this);
            component->SetHideFlags(kForeignComponentHideFlags);
            ErasePairAt(i);
            continue;
        }
        ++i;
    }
}

void GameObject::CheckConsistency()
{
    EditorExtension::CheckConsistency();
    RemoveDuplicateComponents();
    RemoveUnloadableComponents();
    RefreshComponentTypeIndices();
    RepairComponentBackReferences();
    if (EnsureSingleTransform(false, false))
        return;
    LogErrorFor(IsPersistent() ? "Prefab has multiple Transform components! Removing them "
                                 "automatically would not be safe."
                               : "GameObject has multiple Transform components! Merged into "
                                 "single one.",
                *this);
}

// Serialization

template <class TransferFunction>
void GameObject::TransferComponentList(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(4))
        {
            LegacyComponentList legacy;
            transfer.Transfer(legacy, "m_Component", kComponentListMetaFlags);
            if (!transfer.DidReadLastProperty())
                return;
            m_Components.Resize(0);
            for (const auto& entry : legacy)
                if (Velta::Component* component = entry.second.Get())
                    m_Components.PushBack(ComponentPair{
                        static_cast<std::int32_t>(component->GetRuntimeTypeIndex()), component});
            return;
        }
    }

    dynamic_array<SerializedComponentPair> stored(kMemTempAlloc);
    stored.Resize(m_Components.size());
    for (std::size_t i = 0; i < m_Components.size(); ++i)
        stored[i].component = PPtr<Velta::Component>(m_Components[i].component);
    transfer.Transfer(stored, "m_Component", kComponentListMetaFlags);

    bool storeBack = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsReferenceRemap())
        storeBack = transfer.IsWriteBack();
    if (!storeBack)
        return;
    m_Components.Resize(0);
    for (const SerializedComponentPair& entry : stored)
    {
        Velta::Component* component = entry.component.Get();
        m_Components.PushBack(ComponentPair{
            component != nullptr ? static_cast<std::int32_t>(component->GetRuntimeTypeIndex()) : 0,
            component});
    }
}

template <class TransferFunction>
void GameObject::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    if (!transfer.HasFlag(kTransferSkipObjectReferences))
        TransferComponentList(transfer);
    transfer.Transfer(m_Layer, "m_Layer");

    // Starts as the current name, so that a guided read of data without one keeps it.
    basic_string name(kMemString);
    name = m_Name.c_str();
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_Name.Assign(name.c_str(), AllocationLabel());

    transfer.Transfer(m_Tag, "m_Tag");
    bool active = m_IsActive != 0;
    transfer.Transfer(active, "m_IsActive");
    if constexpr (TransferFunction::IsReading())
    {
        m_IsActive = active ? 1 : 0;
        // Prefabs stored before version 4 kept no meaningful active flag.
        if constexpr (TransferFunction::IsSafeRead())
            if (transfer.VersionAtMost(3) && IsPersistent())
                m_IsActive = 1;
    }
}

DEFINE_FIELD_TRANSFERS(GameObject, EditorExtension, TransferFields)
