#pragma once

#include "Runtime/Serialization/GenerateIDFunctor.h"

#include <cstdint>
#include <set>

class Object;

// Collects the objects reachable through strong references (meta flag 0x40): every loaded
// object reached is added to the set once and its own references are walked, depth first in
// the order its class visits them. Ids are returned unchanged; nothing is loaded from disk.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<std::int32_t>* ids) : m_Ids(ids) {}

    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t metaFlags) override;

private:
    std::set<std::int32_t>* m_Ids;
};

// Adds the root and everything reachable from it through strong references to the set.
void CollectReferencedObjects(Object& root, std::set<std::int32_t>& ids);
