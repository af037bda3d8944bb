#include "Runtime/Player/Input/JoystickNames.h"

#include <gtest/gtest.h>

namespace
{
double g_Now = 0.0;
int g_ConnectedControllers = 0;
int g_PlatformQueries = 0;

double FakeClock()
{
    return g_Now;
}

void FakePlatformNames(dynamic_array<basic_string>& names)
{
    ++g_PlatformQueries;
    for (int i = 0; i < g_ConnectedControllers; ++i)
        names.PushBack(basic_string("Controller"));
}

class JoystickNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Now = 100.0;
        g_ConnectedControllers = 2;
        g_PlatformQueries = 0;
    }

    JoystickNames names{&FakeClock, &FakePlatformNames};
};

TEST_F(JoystickNamesTest, AddedNamesFollowThePlatformControllers)
{
    EXPECT_EQ(names.AddName("Left Hand"), 2);
    EXPECT_EQ(names.AddName("Left Hand"), 2);
    EXPECT_EQ(names.AddName("Right Hand"), 3);
    EXPECT_EQ(names.FindName("Right Hand"), 3);
    EXPECT_TRUE(names.IsConnected(0));
}

TEST_F(JoystickNamesTest, UnknownOrNullNamesGiveMinusOneAndAddNothing)
{
    EXPECT_EQ(names.FindName("Unknown"), -1);
    EXPECT_EQ(names.GetIndex(nullptr, true), -1);
    EXPECT_EQ(g_PlatformQueries, 0); // a failed find does not refresh
    EXPECT_EQ(names.AddName("First"), 2);
}

TEST_F(JoystickNamesTest, PlatformListRefreshesAtMostOnceASecond)
{
    EXPECT_EQ(names.AddName("Hand"), 2);
    g_ConnectedControllers = 3;
    g_Now += 0.5;
    EXPECT_EQ(names.FindName("Hand"), 2); // refreshed 0.5 s ago: old list
    g_Now += 0.6;
    EXPECT_EQ(names.FindName("Hand"), 3); // more than a second after the refresh
    EXPECT_EQ(g_PlatformQueries, 2);
}

TEST_F(JoystickNamesTest, SetConnectedChangesTheAddedEntriesOfThatName)
{
    names.AddName("Hand");
    names.AddName("Head");
    names.SetConnected("Hand", false);
    names.SetConnected(nullptr, false);
    EXPECT_FALSE(names.IsConnected(0));
    EXPECT_TRUE(names.IsConnected(1));
    EXPECT_FALSE(names.IsConnected(5));
}
} // namespace
