#pragma once

#include "Runtime/Objects/BehaviourListNode.h"

#include <cstdint>
#include <map>

// The list discipline of the update passes. Behaviours are kept per ordering key (lower keys
// run first) in an active list and a pending list: a behaviour that joins goes to the pending
// list and runs from the next pass on; one that leaves is unlinked wherever it is. A pass moves
// each key's active list aside and hands the nodes back one by one before calling them, so the
// called code may add, remove or destroy behaviours, itself included, without breaking it.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();

    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the key's pending list, unlinking it first when it is in a list.
    void AddBehaviour(BehaviourListNode& node, std::int32_t key);
    void RemoveBehaviour(BehaviourListNode& node);
    // Every key's pending list joins the tail of its active list.
    void IntegrateLists();

    // For tests and diagnostics: the number of nodes in a key's lists.
    std::size_t ActiveCount(std::int32_t key) const;
    std::size_t PendingCount(std::int32_t key) const;

protected:
    // One pass calling Pass on each behaviour; instantiated for the Behaviour's Run methods.
    template <void (Behaviour::*Pass)()>
    void RunPass();

private:
    struct KeyLists
    {
        BehaviourListNode active;
        BehaviourListNode pending;
    };

    KeyLists& ListsOf(std::int32_t key);

    std::map<std::int32_t, KeyLists*> m_Lists;
};
