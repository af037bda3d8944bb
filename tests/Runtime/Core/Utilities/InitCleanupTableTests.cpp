#include "Runtime/Core/Utilities/InitCleanupTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each pair's context is its name; calls are recorded as "init <name>" or "cleanup <name>".
std::vector<std::string> g_Calls;
InitCleanupTable* g_Table = nullptr;

void RecordInit(void* context)
{
    g_Calls.push_back(std::string("init ") + static_cast<const char*>(context));
}

void RecordCleanup(void* context)
{
    g_Calls.push_back(std::string("cleanup ") + static_cast<const char*>(context));
}

void InitThatRegistersAnother(void* context)
{
    RecordInit(context);
    g_Table->Register(&RecordInit, &RecordCleanup, -5, const_cast<char*>("late"));
}

class InitCleanupTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        m_Table = std::make_unique<InitCleanupTable>();
        g_Table = m_Table.get();
    }
    void TearDown() override { g_Table = nullptr; }

    void Register(const char* name, int order)
    {
        m_Table->Register(&RecordInit, &RecordCleanup, order, const_cast<char*>(name));
    }

    std::unique_ptr<InitCleanupTable> m_Table;
};

TEST_F(InitCleanupTableTest, InitRunsByAscendingOrderAndCleanupInReverse)
{
    Register("one", 1);
    Register("minus one", -1);
    Register("zero", 0);
    m_Table->RunInitFunctions();
    m_Table->RunCleanupFunctions();
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"init minus one", "init zero", "init one", "cleanup one",
                                        "cleanup zero", "cleanup minus one"}));
}

TEST_F(InitCleanupTableTest, SecondRunOnlyRunsPairsAddedSince)
{
    Register("first", 0);
    m_Table->RunInitFunctions();
    Register("second", 0);
    m_Table->RunInitFunctions();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init first", "init second"}));
}

TEST_F(InitCleanupTableTest, PairRegisteredDuringThePassRunsInThatPassAndIsCleanedUpFirst)
{
    m_Table->Register(&InitThatRegistersAnother, &RecordCleanup, 0, const_cast<char*>("parent"));
    Register("sibling", 1);
    m_Table->RunInitFunctions();
    m_Table->RunCleanupFunctions();
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"init parent", "init sibling", "init late", "cleanup late",
                                        "cleanup sibling", "cleanup parent"}));
}

TEST_F(InitCleanupTableTest, NullFunctionsAreSkipped)
{
    m_Table->Register(nullptr, &RecordCleanup, 0, const_cast<char*>("no init"));
    m_Table->Register(&RecordInit, nullptr, 0, const_cast<char*>("no cleanup"));
    m_Table->RunInitFunctions();
    m_Table->RunCleanupFunctions();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init no cleanup", "cleanup no init"}));
}

TEST(InitCleanupTableDeathTest, RegistrationBeyondCapacityExitsWithMinusOne)
{
    auto table = std::make_unique<InitCleanupTable>();
    for (int i = 0; i < kMaxInitCleanupPairs; ++i)
        table->Register(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(table->GetCount(), kMaxInitCleanupPairs);
    EXPECT_EXIT(table->Register(nullptr, nullptr, 0, nullptr), testing::ExitedWithCode(255), "");
}
} // namespace
