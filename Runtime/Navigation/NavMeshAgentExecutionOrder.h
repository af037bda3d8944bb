#pragma once

#include <cstdint>

struct TypeRecord;

// Navigation agents are awoken after loads in their own early group and ordered before the
// default execution order, so that agents are placed before the scripts that steer them.
inline constexpr std::int32_t kNavMeshAgentLoadOrderGroup = 15;
inline constexpr std::int32_t kNavMeshAgentExecutionOrder = -100;

// Called by the agent class's registration with its type record.
void RegisterNavMeshAgentExecutionOrder(const TypeRecord& agentType);
