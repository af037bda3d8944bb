#include "Runtime/Objects/GameObjectActiveLists.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <new>

namespace
{
GameObjectActiveLists* s_ActiveLists = nullptr;

void MakeEmptyCircle(GameObjectListNode& head)
{
    head.next = &head;
    head.previous = &head;
}

// Leaves every object of the list unlinked, so that none points at a freed head.
void UnlinkAll(GameObjectListNode& head)
{
    GameObjectListNode* node = head.next;
    while (node != nullptr && node != &head)
    {
        GameObjectListNode* next = node->next;
        node->next = nullptr;
        node->previous = nullptr;
        node = next;
    }
    MakeEmptyCircle(head);
}
} // namespace

void GameObjectListNode::Unlink()
{
    if (!IsLinked())
        return;
    previous->next = next;
    next->previous = previous;
    next = nullptr;
    previous = nullptr;
}

void GameObjectListNode::InsertAfter(GameObjectListNode& head)
{
    Unlink();
    next = head.next;
    previous = &head;
    head.next->previous = this;
    head.next = this;
}

void GameObjectActiveLists::Create()
{
    if (s_ActiveLists != nullptr)
        return;
    void* block = LabelAllocate(sizeof(GameObjectActiveLists), alignof(GameObjectActiveLists),
                                kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    s_ActiveLists = new (block) GameObjectActiveLists();
    MakeEmptyCircle(s_ActiveLists->tagged);
    MakeEmptyCircle(s_ActiveLists->untagged);
}

void GameObjectActiveLists::Destroy()
{
    if (s_ActiveLists == nullptr)
        return;
    UnlinkAll(s_ActiveLists->tagged);
    UnlinkAll(s_ActiveLists->untagged);
    s_ActiveLists->~GameObjectActiveLists();
    LabelFree(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

GameObjectActiveLists* GameObjectActiveLists::Get()
{
    return s_ActiveLists;
}
