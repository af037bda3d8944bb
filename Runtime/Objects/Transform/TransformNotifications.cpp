#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformMessages.h"

#include <vector>

namespace
{
constexpr std::size_t kStackEntries = 124;

struct ChangedEntry
{
    Transform* transform;
    std::int32_t flags;
};

void SendChangedMessages(const ChangedEntry* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        GameObject* gameObject = entries[i].transform->GetGameObject();
        if (gameObject == nullptr)
            continue;
        MessageData data;
        data.SetData<std::int32_t>(entries[i].flags, &MessageParameterTypes::Int);
        gameObject->SendMessageToComponents(kOnTransformChanged, data);
    }
}
} // namespace

void TransformHierarchy::SendTransformChanged(TransformHierarchy& store, std::int32_t node,
                                              std::uint32_t flags)
{
    const std::uint32_t count = store.subtreeSizes[node];
    store.pendingFlags[node] |= static_cast<std::uint8_t>(flags & Transform::kPendingFlagsMask);
    std::int32_t c = store.next[node];
    for (std::uint32_t i = 1; i < count; ++i, c = store.next[c])
    {
        const std::uint8_t own = store.pendingFlags[c];
        std::uint8_t merged =
            static_cast<std::uint8_t>(own | store.pendingFlags[store.parentIndices[c]] | 0x11);
        if (own != 0)
            merged &= static_cast<std::uint8_t>(~Transform::kChangedThroughAncestor);
        store.pendingFlags[c] = merged;
    }

    ChangedEntry stackEntries[kStackEntries];
    std::vector<ChangedEntry> heapEntries;
    ChangedEntry* entries = stackEntries;
    if (count > kStackEntries)
    {
        heapEntries.resize(count);
        entries = heapEntries.data();
    }
    std::size_t listed = 0;
    c = node;
    for (std::uint32_t i = 0; i < count; ++i, c = store.next[c])
    {
        if (store.HasMessageInterest(c))
            entries[listed++] = {store.transforms[c],
                                 static_cast<std::int32_t>(flags | store.pendingFlags[c])};
        store.pendingFlags[c] = 0;
    }
    SendChangedMessages(entries, listed);
}

bool Transform::GetHasChanged() const
{
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return dispatch != nullptr &&
           (Store().changedSystems[m_Index] & dispatch->HasChangedMask()) != 0;
}

void Transform::SetHasChanged(bool value)
{
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    TransformHierarchy& store = Store();
    const std::uint32_t bit = dispatch->HasChangedMask();
    if (value)
    {
        store.changedSystems[m_Index] |= bit;
        store.changedUnion |= bit;
    }
    else
    {
        store.changedSystems[m_Index] &= ~bit;
    }
}

void Transform::MarkChanged(std::uint32_t flags)
{
    TransformHierarchy& store = Store();
    TransformHierarchy::SendTransformChanged(store, m_Index, flags);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(store);
}

void Transform::FlushPendingChanges(std::uint32_t extraFlags)
{
    TransformHierarchy& store = Store();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(store);
    const std::uint32_t count = store.subtreeSizes[m_Index];
    std::int32_t c = m_Index;
    for (std::uint32_t i = 0; i < count;)
    {
        const std::uint32_t pending = store.pendingFlags[c];
        if (pending == 0)
        {
            c = store.next[c];
            ++i;
            continue;
        }
        const std::uint32_t size = store.subtreeSizes[c];
        const std::int32_t after = store.next[TransformHierarchy::LastInSubtree(store, c)];
        TransformHierarchy::SendTransformChanged(store, c, (extraFlags & 0x3C0) | pending);
        c = after;
        i += size;
    }
}

void Transform::SendMessageToSubtree(const EngineMessageId& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessageToComponents(message, data);
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendMessageToSubtree(message, data);
}

void Transform::NotifyHierarchyChanged(std::uint32_t flags)
{
    TransformHierarchy::SendTransformChanged(Store(), m_Index, flags);
    if ((flags & kParentChanged) != 0)
    {
        if (GameObject* gameObject = GetGameObject())
            gameObject->RefreshActivation();
        MessageData data;
        SendMessageToSubtree(kOnTransformParentChanged, data);
        return;
    }
    if ((flags & kChildrenChanged) != 0 && m_Father != nullptr)
    {
        if (GameObject* parentObject = m_Father->GetGameObject())
        {
            MessageData data;
            parentObject->SendMessageToComponents(kOnTransformChildrenChanged, data);
        }
    }
}
