#pragma once

// An intrusive circular list link: a component embeds one per list it can join, and a list is
// a head node whose links point at itself when empty. Joining and leaving allocate nothing.
template <class Owner>
struct ListNode2D
{
    ListNode2D* previous = nullptr;
    ListNode2D* next = nullptr;
    Owner* owner = nullptr;

    explicit ListNode2D(Owner* node = nullptr) : owner(node) {}
    ListNode2D(const ListNode2D&) = delete;
    ListNode2D& operator=(const ListNode2D&) = delete;

    void MakeEmptyHead()
    {
        previous = this;
        next = this;
    }
    bool IsInList() const { return next != nullptr; }
    bool IsEmptyHead() const { return next == this; }

    void Unlink()
    {
        if (!next)
            return;
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }

    // Appends the node at the back of the list headed by `head`, leaving any list first.
    void AppendTo(ListNode2D& head)
    {
        Unlink();
        previous = head.previous;
        next = &head;
        head.previous->next = this;
        head.previous = this;
    }
};
