#include "Runtime/GfxDevice/GfxBuffer.h"

void ListElement::InsertAfter(ListElement& position)
{
    if (IsInList())
        RemoveFromList();
    m_Previous = &position;
    m_Next = position.m_Next;
    m_Next->m_Previous = this;
    position.m_Next = this;
}

void ListElement::RemoveFromList()
{
    if (!IsInList())
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

void ListElement::MakeEmptyListHead()
{
    m_Previous = this;
    m_Next = this;
}
