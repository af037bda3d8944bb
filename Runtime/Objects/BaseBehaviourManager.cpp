#include "Runtime/Objects/BaseBehaviourManager.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Behaviour.h"

#include <new>

namespace
{
void MakeEmpty(BehaviourListNode& head)
{
    head.previous = &head;
    head.next = &head;
}

bool IsEmpty(const BehaviourListNode& head)
{
    return head.next == &head;
}

// Moves every node of `from`, in order, to the tail of `to`.
void SpliceToTail(BehaviourListNode& from, BehaviourListNode& to)
{
    if (IsEmpty(from))
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.previous;
    first->previous = to.previous;
    to.previous->next = first;
    last->next = &to;
    to.previous = last;
    MakeEmpty(from);
}

std::size_t CountNodes(const BehaviourListNode& head)
{
    std::size_t count = 0;
    for (const BehaviourListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

// A list gives the memory system no pattern to follow, and fetching a behaviour costs more
// than calling it: before each call the pass asks for the next node's owner, whose first two
// lines hold what a behaviour's per-frame call reads.
void PrefetchOwner(const BehaviourListNode& head, const BehaviourListNode* next)
{
    if (next == &head)
        return;
    const char* owner = reinterpret_cast<const char*>(next->owner);
    __builtin_prefetch(owner);
    __builtin_prefetch(owner + 64);
}

// Behaviours that outlive the manager must not point at its freed heads.
void DetachAll(BehaviourListNode& head)
{
    BehaviourListNode* node = head.next;
    while (node != &head)
    {
        BehaviourListNode* next = node->next;
        node->previous = nullptr;
        node->next = nullptr;
        node = next;
    }
    MakeEmpty(head);
}
} // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        DetachAll(entry.second->active);
        DetachAll(entry.second->pending);
        entry.second->~KeyLists();
        LabelFree(entry.second, kMemManager);
    }
    m_Lists.clear();
}

BaseBehaviourManager::KeyLists& BaseBehaviourManager::ListsOf(std::int32_t key)
{
    auto found = m_Lists.find(key);
    if (found != m_Lists.end())
        return *found->second;
    void* block = LabelAllocate(sizeof(KeyLists), alignof(KeyLists), kMemManager,
                                kAllocateOptionNone, __FILE__, __LINE__);
    KeyLists* lists = new (block) KeyLists();
    MakeEmpty(lists->active);
    MakeEmpty(lists->pending);
    m_Lists.emplace(key, lists);
    return *lists;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, std::int32_t key)
{
    node.Unlink();
    node.InsertBefore(ListsOf(key).pending);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        SpliceToTail(entry.second->pending, entry.second->active);
}

template <void (Behaviour::*Pass)()>
void BaseBehaviourManager::RunPass()
{
    IntegrateLists();
    // Keys added by the called code are new map entries; map iterators stay valid, and such a
    // key has only pending behaviours, which wait for the next pass.
    for (auto& entry : m_Lists)
    {
        BehaviourListNode& active = entry.second->active;
        BehaviourListNode local;
        MakeEmpty(local);
        SpliceToTail(active, local);
        while (!IsEmpty(local))
        {
            BehaviourListNode* node = local.next;
            PrefetchOwner(local, node->next);
            node->Unlink();
            node->InsertBefore(active);
            (node->owner->*Pass)();
        }
    }
}

template void BaseBehaviourManager::RunPass<&Behaviour::RunUpdate>();
template void BaseBehaviourManager::RunPass<&Behaviour::RunFixedUpdate>();
template void BaseBehaviourManager::RunPass<&Behaviour::RunLateUpdate>();

std::size_t BaseBehaviourManager::ActiveCount(std::int32_t key) const
{
    const auto found = m_Lists.find(key);
    return found != m_Lists.end() ? CountNodes(found->second->active) : 0;
}

std::size_t BaseBehaviourManager::PendingCount(std::int32_t key) const
{
    const auto found = m_Lists.find(key);
    return found != m_Lists.end() ? CountNodes(found->second->pending) : 0;
}
