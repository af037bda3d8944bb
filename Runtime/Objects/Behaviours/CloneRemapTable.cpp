#include "Runtime/Objects/Behaviours/CloneRemapTable.h"

#include <algorithm>

CloneRemapTable::CloneRemapTable(MemLabelIdentifier label) : m_Pairs(label)
{
    m_Pairs.Reserve(64);
}

void CloneRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const Pair& a, const Pair& b) { return a.source < b.source; });
}

std::int32_t CloneRemapTable::FindCopy(std::int32_t source) const
{
    const Pair* found =
        std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                         [](const Pair& pair, std::int32_t id) { return pair.source < id; });
    return found != m_Pairs.end() && found->source == source ? found->copy : 0;
}

std::int32_t RemapFunctorTempRemapTable::GenerateInstanceID(std::int32_t instanceId, std::uint32_t)
{
    const std::int32_t copy = m_Table.FindCopy(instanceId);
    return copy != 0 ? copy : instanceId;
}
