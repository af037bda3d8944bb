#include "Runtime/Navigation/NavMeshAgentExecutionOrder.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Quenix/TypeExecutionOrderTable.h"

#include <gtest/gtest.h>

namespace
{
TEST(NavMeshAgentExecutionOrder, TheAgentTypeGetsItsGroupAndOrderAndOtherTypesKeepTheDefaults)
{
    TypeRecord agent;
    agent.runtimeTypeIndex = 7;
    TypeRecord other;
    other.runtimeTypeIndex = 3;
    TypeRecord unregistered;
    RegisterNavMeshAgentExecutionOrder(agent);
    const TypeExecutionOrderTable& table = GetTypeExecutionOrderTable();
    EXPECT_EQ(table.GetLoadOrderGroup(agent), 15);
    EXPECT_EQ(table.GetForObject(0, agent), -100);
    EXPECT_EQ(table.GetLoadOrderGroup(other), TypeExecutionOrderTable::kNoGroup);
    EXPECT_EQ(table.GetForObject(0, other), 0);
    EXPECT_EQ(table.GetLoadOrderGroup(unregistered), TypeExecutionOrderTable::kNoGroup);
}
} // namespace
