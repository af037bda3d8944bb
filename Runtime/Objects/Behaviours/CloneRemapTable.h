#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"

#include <cstdint>

// The pairs {source instance id, copy instance id} of one clone operation. Collected in any
// order, then sorted by source id and searched by bisection.
class CloneRemapTable
{
public:
    struct Pair
    {
        std::int32_t source;
        std::int32_t copy;
    };

    explicit CloneRemapTable(MemLabelIdentifier label);

    void Append(std::int32_t source, std::int32_t copy) { m_Pairs.PushBack(Pair{source, copy}); }
    void Sort();
    // The copy of a source id, or 0 when the id was not copied. Needs Sort first.
    std::int32_t FindCopy(std::int32_t source) const;

    std::size_t size() const { return m_Pairs.size(); }
    const Pair* begin() const { return m_Pairs.begin(); }
    const Pair* end() const { return m_Pairs.end(); }

private:
    dynamic_array<Pair> m_Pairs;
};

// Rewrites references into the copied set to point at the copies; every other id is returned
// unchanged, so references to assets and to objects outside the set stay as they are.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneRemapTable& table) : m_Table(table) {}

    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t metaFlags) override;

private:
    const CloneRemapTable& m_Table;
};
