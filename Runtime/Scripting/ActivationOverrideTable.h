#pragma once

#include "Runtime/Objects/ScriptComponentHooks.h"

#include <cstdint>
#include <vector>

struct TypeRecord;

// Per runtime type index: the activation bucket a class is moved to whatever its base class
// (kNoActivationOverride: none) and its execution order. Filled at class registration.
struct ActivationOverride
{
    static constexpr std::int32_t kNoActivationOverride = 16;
    std::int32_t bucket = kNoActivationOverride;
    std::int32_t executionOrder = 0;
};

class ActivationOverrideTable
{
public:
    static ActivationOverrideTable& Instance()
    {
        static ActivationOverrideTable table;
        return table;
    }

    void Set(std::uint32_t runtimeTypeIndex, std::int32_t bucket, std::int32_t executionOrder)
    {
        if (runtimeTypeIndex >= m_Rows.size())
            m_Rows.resize(runtimeTypeIndex + 1);
        m_Rows[runtimeTypeIndex] = ActivationOverride{bucket, executionOrder};
    }
    ActivationOverride Get(std::uint32_t runtimeTypeIndex) const
    {
        return runtimeTypeIndex < m_Rows.size() ? m_Rows[runtimeTypeIndex] : ActivationOverride{};
    }
    void Clear() { m_Rows.clear(); }

private:
    std::vector<ActivationOverride> m_Rows;
};

// The execution order of an object about to be activated: a loaded script component's is its
// script's, every other object's the table's order for its class.
inline std::int32_t ExecutionOrderOf(std::int32_t instanceId, std::uint32_t runtimeTypeIndex)
{
    std::int32_t order = 0;
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (hooks.executionOrder != nullptr && hooks.executionOrder(instanceId, order))
        return order;
    return ActivationOverrideTable::Instance().Get(runtimeTypeIndex).executionOrder;
}
