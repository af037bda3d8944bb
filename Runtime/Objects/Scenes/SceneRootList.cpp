#include "Runtime/Objects/Scenes/SceneRootList.h"

void SceneRootLink::Unlink()
{
    if (!IsLinked())
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

void SceneRootLink::TakePlaceOf(SceneRootLink& other)
{
    if (&other == this || !other.IsLinked() || IsLinked())
        return;
    previous = other.previous;
    next = other.next;
    previous->next = this;
    next->previous = this;
    other.previous = nullptr;
    other.next = nullptr;
}

SceneRootList::SceneRootList()
{
    m_Head.previous = &m_Head;
    m_Head.next = &m_Head;
}

SceneRootList::~SceneRootList()
{
    UnlinkAll();
}

std::size_t SceneRootList::Count() const
{
    std::size_t count = 0;
    for (const SceneRootLink* link = First(); link != End(); link = link->next)
        ++count;
    return count;
}

void SceneRootList::PushFront(SceneRootLink& link)
{
    link.Unlink();
    link.previous = &m_Head;
    link.next = m_Head.next;
    m_Head.next->previous = &link;
    m_Head.next = &link;
}

void SceneRootList::SpliceFront(SceneRootList& other)
{
    if (&other == this || other.IsEmpty())
        return;
    SceneRootLink* first = other.m_Head.next;
    SceneRootLink* last = other.m_Head.previous;
    other.m_Head.next = &other.m_Head;
    other.m_Head.previous = &other.m_Head;

    last->next = m_Head.next;
    m_Head.next->previous = last;
    first->previous = &m_Head;
    m_Head.next = first;
}

void SceneRootList::UnlinkAll()
{
    while (!IsEmpty())
        m_Head.next->Unlink();
}
