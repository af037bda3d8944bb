#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"

// The main thread's own free records in front of a pool's lock-free stack: the main thread,
// which makes and destroys nearly every playable, takes and gives back records here without
// atomic operations; other threads use the stack. Only the main thread touches the list.
class MainThreadFreeList
{
public:
    void Push(AtomicNode* node)
    {
        node->SetNext(m_Top);
        m_Top = node;
    }
    // Null when empty.
    AtomicNode* Pop()
    {
        AtomicNode* node = m_Top;
        if (node != nullptr)
            m_Top = node->Next();
        return node;
    }
    // The whole list, linked through the nodes; the list is then empty.
    AtomicNode* TakeAll()
    {
        AtomicNode* all = m_Top;
        m_Top = nullptr;
        return all;
    }
    bool IsEmpty() const { return m_Top == nullptr; }

private:
    AtomicNode* m_Top = nullptr;
};

// Visits every node of a list linked through the nodes, each after its link was read, so that
// the visit may free it.
template <class F>
void ForEachLinkedNode(AtomicNode* node, F&& visit)
{
    while (node != nullptr)
    {
        AtomicNode* next = node->Next();
        visit(node);
        node = next;
    }
}
