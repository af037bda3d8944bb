#pragma once

#include <cstddef>

class Transform;

// One element of a scene's list of root transforms. Every transform embeds one (its payload is
// the transform); a transform with a parent is never linked.
struct SceneRootLink
{
    SceneRootLink* previous = nullptr;
    SceneRootLink* next = nullptr;
    Transform* transform = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Joins the neighbours; nothing when not linked.
    void Unlink();
    // Takes other's place in its list (this link must not be linked); other ends unlinked.
    void TakePlaceOf(SceneRootLink& other);
};

// A circular doubly linked list of root links around a head that carries no transform. Roots
// are added at the front and unlinked in constant time; the last element is the one that
// joined first.
class SceneRootList
{
public:
    SceneRootList();
    // Unlinks whatever is still in the list, so no link points at a freed head.
    ~SceneRootList();

    SceneRootList(const SceneRootList&) = delete;
    SceneRootList& operator=(const SceneRootList&) = delete;

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    std::size_t Count() const;
    void PushFront(SceneRootLink& link);
    // Moves every element of other, in its order, in front of this list's elements.
    void SpliceFront(SceneRootList& other);
    void UnlinkAll();

    // Iteration from the front: for (link = First(); link != End(); link = link->next).
    SceneRootLink* First() const { return m_Head.next; }
    SceneRootLink* Last() const { return m_Head.previous; }
    const SceneRootLink* End() const { return &m_Head; }

private:
    SceneRootLink m_Head;
};
