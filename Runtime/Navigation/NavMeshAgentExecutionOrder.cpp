#include "Runtime/Navigation/NavMeshAgentExecutionOrder.h"

#include "Runtime/Quenix/TypeExecutionOrderTable.h"

void RegisterNavMeshAgentExecutionOrder(const TypeRecord& agentType)
{
    GetTypeExecutionOrderTable().Set(agentType, kNavMeshAgentLoadOrderGroup, kNavMeshAgentExecutionOrder);
}
