#include "Runtime/Animation/AnimationUserList.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"

#include <algorithm>

void AnimationUserList::AddUser(const Object& user)
{
    m_Links.push_back({user.GetInstanceID(), nullptr});
}

void AnimationUserList::RemoveUser(const Object& user)
{
    const std::int32_t id = user.GetInstanceID();
    auto found = std::find_if(m_Links.begin(), m_Links.end(),
                              [id](const Link& link) { return link.peer == nullptr && link.instanceId == id; });
    if (found != m_Links.end())
        m_Links.erase(found);
}

void AnimationUserList::LinkMutually(AnimationUserList& peer)
{
    m_Links.push_back({peer.m_Owner.GetInstanceID(), &peer});
    peer.m_Links.push_back({m_Owner.GetInstanceID(), this});
}

void AnimationUserList::RemovePeerEntry(const AnimationUserList& peer)
{
    auto found = std::find_if(m_Links.begin(), m_Links.end(), [&peer](const Link& link) { return link.peer == &peer; });
    if (found != m_Links.end())
        m_Links.erase(found);
}

void AnimationUserList::Clear()
{
    std::vector<Link> links;
    links.swap(m_Links);
    for (const Link& link : links)
        if (link.peer != nullptr)
            link.peer->RemovePeerEntry(*this);
}

bool AnimationUserList::HasUser(const Object& user) const
{
    const std::int32_t id = user.GetInstanceID();
    return std::any_of(m_Links.begin(), m_Links.end(), [id](const Link& link) { return link.instanceId == id; });
}

void AnimationUserList::SendMessage(const EngineMessageId& message) const
{
    // Ids first: a handler may unlink itself or others while the message goes round.
    std::vector<std::int32_t> ids;
    ids.reserve(m_Links.size());
    for (const Link& link : m_Links)
        ids.push_back(link.instanceId);
    MessageData data;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    const InstanceIdMap* map = GetInstanceIdMap();
    for (std::int32_t id : ids)
    {
        Object* user = map != nullptr ? map->Find(id) : nullptr;
        if (user != nullptr)
            registry.SendToObject(user, user->GetRuntimeTypeIndex(), message.GetMessageIndex(), data);
    }
}
