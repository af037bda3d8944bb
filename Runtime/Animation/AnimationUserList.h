#pragma once

#include <cstdint>
#include <vector>

class EngineMessageId;
class Object;

// The objects that depend on an animation asset. A link is either single (an object that runs
// the asset and keeps no list of its own, by instance id) or mutual (two lists that hold each
// other, so that clearing either side removes both entries).
class AnimationUserList
{
public:
    explicit AnimationUserList(Object& owner) : m_Owner(owner) {}
    ~AnimationUserList() { Clear(); }
    AnimationUserList(const AnimationUserList&) = delete;
    AnimationUserList& operator=(const AnimationUserList&) = delete;

    void AddUser(const Object& user);
    void RemoveUser(const Object& user);
    // Links both lists to each other; a pair linked twice holds two entries on each side.
    void LinkMutually(AnimationUserList& peer);
    // Drops every entry, and this list's entries from its peers' lists.
    void Clear();
    void Reserve(std::size_t count) { m_Links.reserve(count); }

    // The message goes to every user still alive, in link order; a handler may change the list.
    void SendMessage(const EngineMessageId& message) const;
    std::size_t Size() const { return m_Links.size(); }
    bool HasUser(const Object& user) const;
    Object& GetOwner() const { return m_Owner; }

private:
    struct Link
    {
        std::int32_t instanceId = 0;
        AnimationUserList* peer = nullptr;
    };
    void RemovePeerEntry(const AnimationUserList& peer);

    Object& m_Owner;
    std::vector<Link> m_Links;
};
