#include "Runtime/Player/DependentsList.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Object.h"

#include <algorithm>

void DependentsNode::Unlink()
{
    if (m_List != nullptr)
        m_List->RemoveAt(m_Position);
    m_List = nullptr;
    m_Position = -1;
}

DependentsList::DependentsList(Object* owner) : DependentsList(owner, kMemDefault) {}

DependentsList::DependentsList(Object* owner, MemLabelIdentifier label)
    : m_Owner(owner), m_Links(label)
{
}

DependentsList::~DependentsList()
{
    Clear();
}

void DependentsList::AddNode(DependentsNode& node)
{
    if (node.m_List != nullptr)
        node.Unlink();
    node.m_List = this;
    node.m_Position = Count();
    Append({&node, nullptr, -1});
}

void DependentsList::AddMutual(DependentsList& other)
{
    if (&other == this)
        return;
    const std::int32_t countHere = Count();
    Append({nullptr, &other, other.Count()});
    other.Append({nullptr, this, countHere});
}

void DependentsList::RemoveAt(std::int32_t position)
{
    const std::int32_t last = Count() - 1;
    if (position < 0 || position > last)
        return;
    if (position != last)
    {
        m_Links[std::size_t(position)] = m_Links[std::size_t(last)];
        FixBackReference(position);
    }
    m_Links.Resize(std::size_t(last));
}

void DependentsList::Clear()
{
    for (std::size_t i = 0; i < m_Links.size(); ++i)
    {
        const Link link = m_Links[i];
        if (link.node != nullptr)
        {
            link.node->m_List = nullptr;
            link.node->m_Position = -1;
        }
        else
        {
            link.other->RemoveAt(link.index);
        }
    }
    m_Links.Clear();
}

void DependentsList::Notify(const EngineMessageId& message)
{
    MessageData data;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    for (std::int32_t position = Count() - 1; position >= 0; position = std::min(Count(), position) - 1)
    {
        Object* receiver = LinkedObject(position);
        registry.SendToObject(receiver, receiver->GetRuntimeTypeIndex(), message.GetMessageIndex(), data);
    }
}

Object* DependentsList::LinkedObject(std::int32_t position) const
{
    const Link& link = m_Links[std::size_t(position)];
    return link.node != nullptr ? link.node->Owner() : link.other->Owner();
}

void DependentsList::Append(const Link& link)
{
    // The array's own growth doubles from 1, keeping the list's label.
    m_Links.PushBack(link);
}

void DependentsList::FixBackReference(std::int32_t position)
{
    const Link& moved = m_Links[std::size_t(position)];
    if (moved.node != nullptr)
        moved.node->m_Position = position;
    else
        moved.other->m_Links[std::size_t(moved.index)].index = position;
}
