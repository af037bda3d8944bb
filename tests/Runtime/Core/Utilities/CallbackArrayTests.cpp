#include "Runtime/Core/Utilities/CallbackArray.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Calls are recorded as (tag, argument): the tag is the user data's value, or -1 for plain
// hooks.
std::vector<std::pair<intptr_t, int>> g_Calls;

void Plain(int argument)
{
    g_Calls.emplace_back(-1, argument);
}

void WithUserData(void* userData, int argument)
{
    g_Calls.emplace_back(reinterpret_cast<intptr_t>(userData), argument);
}

void* Tag(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class CallbackArrayTest : public testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }

    std::vector<intptr_t> CalledTags()
    {
        g_Calls.clear();
        m_Array.Invoke(0);
        std::vector<intptr_t> tags;
        for (const auto& call : g_Calls)
            tags.push_back(call.first);
        return tags;
    }

    CallbackArray<int> m_Array;
};

TEST_F(CallbackArrayTest, InvokeCallsEntriesInOrderWithUserDataFirst)
{
    m_Array.Register(&Plain);
    m_Array.Register(nullptr, &WithUserData, Tag(7));
    m_Array.Invoke(3);
    EXPECT_EQ(g_Calls, (std::vector<std::pair<intptr_t, int>>{{-1, 3}, {7, 3}}));
}

TEST_F(CallbackArrayTest, EmptyArrayCallsNothing)
{
    m_Array.Register(nullptr, nullptr, Tag(1));
    m_Array.Invoke(1);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(m_Array.GetCount(), 0u);
}

TEST_F(CallbackArrayTest, SixtyFifthRegistrationIsRefusedWithOneError)
{
    ScopedLogCapture capture;
    for (intptr_t i = 0; i < intptr_t(kMaxCallback); ++i)
        m_Array.Register(nullptr, &WithUserData, Tag(i));
    EXPECT_EQ(capture.Count(), 0u);
    m_Array.Register(nullptr, &WithUserData, Tag(1000));
    EXPECT_EQ(m_Array.GetCount(), kMaxCallback);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
    const std::vector<intptr_t> tags = CalledTags();
    ASSERT_EQ(tags.size(), size_t(kMaxCallback));
    for (intptr_t i = 0; i < intptr_t(kMaxCallback); ++i)
        EXPECT_EQ(tags[i], i);
}

TEST_F(CallbackArrayTest, SameFunctionWithTwoUserDataPointersMakesTwoEntries)
{
    m_Array.Register(nullptr, &WithUserData, Tag(1));
    m_Array.Register(nullptr, &WithUserData, Tag(2));
    EXPECT_TRUE(m_Array.IsRegistered(&WithUserData, Tag(1)));
    m_Array.Unregister(&WithUserData, Tag(1));
    EXPECT_FALSE(m_Array.IsRegistered(&WithUserData, Tag(1)));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{2}));
}

TEST_F(CallbackArrayTest, UnregisterMatchesFunctionAndUserDataNotTheKind)
{
    // A plain hook registered with user data is removed by that pair through either overload.
    m_Array.Register(&Plain, nullptr, Tag(5));
    m_Array.Unregister(&Plain, nullptr);
    EXPECT_EQ(m_Array.GetCount(), 1u);
    m_Array.Unregister(&Plain, Tag(5));
    EXPECT_EQ(m_Array.GetCount(), 0u);
}

TEST_F(CallbackArrayTest, UnregisteringTheFirstKeepsTheOthersInOrder)
{
    for (intptr_t i = 1; i <= 3; ++i)
        m_Array.Register(nullptr, &WithUserData, Tag(i));
    m_Array.Unregister(&WithUserData, Tag(1));
    m_Array.Unregister(&WithUserData, Tag(99));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{2, 3}));
}

CallbackArray<int>* g_Array = nullptr;

void RegistersAnother(void* userData, int argument)
{
    WithUserData(userData, argument);
    g_Array->Register(nullptr, &WithUserData, Tag(20));
}

void UnregistersItself(void* userData, int argument)
{
    WithUserData(userData, argument);
    g_Array->Unregister(&UnregistersItself, userData);
}

TEST_F(CallbackArrayTest, HookRegisteredDuringThePassIsCalledInThatPass)
{
    g_Array = &m_Array;
    m_Array.Register(nullptr, &RegistersAnother, Tag(10));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{10, 20}));
}

TEST_F(CallbackArrayTest, HookThatRemovesItselfSkipsTheEntryMovingIntoItsPlace)
{
    g_Array = &m_Array;
    m_Array.Register(nullptr, &UnregistersItself, Tag(10));
    m_Array.Register(nullptr, &WithUserData, Tag(11));
    m_Array.Register(nullptr, &WithUserData, Tag(12));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{10, 12}));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{11, 12}));
}
} // namespace

TEST_F(CallbackArrayTest, TwoFunctionRegistrationKeepsThePlainFormAndRemovesOnlyTheFirstMatch)
{
    m_Array.RegisterTwoFunctions(&Plain, &WithUserData, Tag(4));
    m_Array.RegisterTwoFunctions(nullptr, &WithUserData, Tag(6));
    m_Array.RegisterTwoFunctions(nullptr, &WithUserData, Tag(8));
    m_Array.RegisterTwoFunctions(nullptr, &WithUserData, Tag(6));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{-1, 6, 8, 6}));

    m_Array.UnregisterTwoFunctions(&WithUserData, Tag(6));
    EXPECT_EQ(CalledTags(), (std::vector<intptr_t>{-1, 8, 6}));
}
