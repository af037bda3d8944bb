#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstdint>

class DependentsList;
class EngineMessageId;
class Object;

// The back reference of an object that depends on exactly one other object: which list holds
// its link and where. Unlinks itself when destroyed.
class DependentsNode
{
public:
    explicit DependentsNode(Object* owner) : m_Owner(owner) {}
    ~DependentsNode() { Unlink(); }

    DependentsNode(const DependentsNode&) = delete;
    DependentsNode& operator=(const DependentsNode&) = delete;

    // Removes its link from the list it is in; afterwards it is in none.
    void Unlink();

    Object* Owner() const { return m_Owner; }
    DependentsList* List() const { return m_List; }
    std::int32_t Position() const { return m_Position; }

private:
    friend class DependentsList;

    Object* m_Owner;
    DependentsList* m_List = nullptr;
    std::int32_t m_Position = -1;
};

// The objects that depend on the object that embeds the list, so that it can notify them. A
// link is either a single-link dependent (its DependentsNode points back here) or a mutual
// link, mirrored by a link in the other object's own list. Main thread.
class DependentsList
{
public:
    // Labelled kMemDefault.
    explicit DependentsList(Object* owner);
    DependentsList(Object* owner, MemLabelIdentifier label);
    // Unlinks every dependent (both sides of mutual links).
    ~DependentsList();

    DependentsList(const DependentsList&) = delete;
    DependentsList& operator=(const DependentsList&) = delete;

    // Links the node here, first unlinking it from any list it was in.
    void AddNode(DependentsNode& node);
    // Links the two lists to each other. Linking a list to itself is ignored.
    void AddMutual(DependentsList& other);
    // Moves the last link into the position and shrinks by one, fixing the moved link's back
    // reference. An out-of-range position is ignored.
    void RemoveAt(std::int32_t position);
    // Resets every node, removes the mirror of every mutual link and frees the links.
    void Clear();
    // Sends the message to every linked object whose class handles it, from the last link to
    // the first. A receiver may unlink itself or others: the walk goes on below the position
    // it reached, within the links that are left.
    void Notify(const EngineMessageId& message);

    std::int32_t Count() const { return static_cast<std::int32_t>(m_Links.size()); }
    // The object linked at the position (a node's owner, or the other list's owner).
    Object* LinkedObject(std::int32_t position) const;
    Object* Owner() const { return m_Owner; }

private:
    struct Link
    {
        DependentsNode* node;  // single-link dependents
        DependentsList* other; // mutual links
        // -1 for a node link, else the position of the mirror link in the other list.
        std::int32_t index;
    };

    void Append(const Link& link);
    void FixBackReference(std::int32_t position);

    Object* m_Owner;
    dynamic_array<Link> m_Links;
};
