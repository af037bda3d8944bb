#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasMessages.h"

#include <algorithm>

namespace UI
{
namespace
{
constexpr int kMaxAncestorWalk = 4096;

float Clamp01(float value)
{
    return value < 0.0f || !(value == value) ? 0.0f : std::min(value, 1.0f);
}

void HandleParentOrChildrenChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyChanged();
}
} // namespace

TypeRecord CanvasGroup::s_TypeRecord;

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void CanvasGroup::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformParentChanged,
                                                &HandleParentOrChildrenChanged, nullptr);
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChildrenChanged,
                                                &HandleParentOrChildrenChanged, nullptr);
}

void CanvasGroup::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if ((awakeMode & 0x5) != 0x5)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Alpha = Clamp01(m_Alpha);
}

void CanvasGroup::AddToManager()
{
    NotifyChanged();
}

void CanvasGroup::RemoveFromManager()
{
    NotifyChanged();
}

void CanvasGroup::SetAlpha(float value)
{
    if (value == m_Alpha)
        return;
    m_Alpha = Clamp01(value);
    if (GetEnabled())
        NotifyChanged();
}

void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (auto* transform = static_cast<Transform*>(gameObject->QueryTransform()))
    {
        MessageData data;
        transform->SendMessageToSubtree(kOnCanvasGroupChanged, data);
    }
}

float ComputeGroupAlpha(const Transform* from, const Transform* stop, float inherited)
{
    float alpha = 1.0f;
    int guard = 0;
    for (const Transform* t = from; t != nullptr && t != stop && guard < kMaxAncestorWalk;
         t = t->GetParent(), ++guard)
    {
        GameObject* gameObject = t->GetGameObject();
        CanvasGroup* group = gameObject != nullptr ? gameObject->QueryComponent<CanvasGroup>() : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->m_Alpha;
        if (group->m_IgnoreParentGroups)
            return alpha;
    }
    return alpha * inherited;
}

float InheritedAlpha(const Canvas& canvas)
{
    float inherited = 1.0f;
    // Ancestors first, so that the walk is iterative and bounded.
    std::vector<const Canvas*> chain;
    for (const Canvas* c = &canvas; c != nullptr && chain.size() < kMaxAncestorWalk; c = c->m_ParentCanvas)
        chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const Canvas* c = *it;
        const Transform* stop = c->m_ParentCanvas != nullptr ? &c->m_ParentCanvas->GetTransformRef() : nullptr;
        inherited = ComputeGroupAlpha(&c->GetTransformRef(), stop, inherited);
    }
    return inherited;
}

template <class TransferFunction>
void CanvasGroup::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(CanvasGroup, Behaviour, TransferFields)
} // namespace UI
