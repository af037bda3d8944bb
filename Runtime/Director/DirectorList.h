#pragma once

// A small intrusive doubly linked list: an object derives from DirectorListNode and sits in
// at most one list at a time. The list is a ring through its own head node, so unlinking needs
// no list pointer.
struct DirectorListNode
{
    DirectorListNode* prev = nullptr;
    DirectorListNode* next = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (!IsLinked())
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

template <class T>
class DirectorList
{
public:
    DirectorList() { m_Head.prev = m_Head.next = &m_Head; }
    DirectorList(const DirectorList&) = delete;
    DirectorList& operator=(const DirectorList&) = delete;

    bool empty() const { return m_Head.next == &m_Head; }

    void push_front(T& object) { InsertAfter(&m_Head, object); }
    void push_back(T& object) { InsertAfter(m_Head.prev, object); }

    T* front() const { return empty() ? nullptr : Owner(m_Head.next); }
    T* back() const { return empty() ? nullptr : Owner(m_Head.prev); }
    // The neighbours of a member of this list, or null at the ends.
    T* next(const T& object) const { return Next(object.DirectorListNode::next); }
    T* prev(const T& object) const { return Next(object.DirectorListNode::prev); }

private:
    void InsertAfter(DirectorListNode* position, DirectorListNode& object)
    {
        DirectorListNode& node = object;
        node.Unlink();
        node.prev = position;
        node.next = position->next;
        position->next->prev = &node;
        position->next = &node;
    }
    T* Next(DirectorListNode* node) const { return node == &m_Head ? nullptr : Owner(node); }
    static T* Owner(DirectorListNode* node) { return static_cast<T*>(node); }

    DirectorListNode m_Head;
};
