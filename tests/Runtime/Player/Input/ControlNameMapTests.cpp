#include "Runtime/Player/Input/ControlNameMap.h"

#include <gtest/gtest.h>

namespace
{
TEST(ControlNameMap, AControlKeepsOnlyItsLatestName)
{
    ControlNameMap names;
    names.SetName("OK", 5, 2);
    names.SetName("Accept", 5, 2);
    EXPECT_EQ(names.Find("OK"), nullptr);
    ASSERT_NE(names.Find("Accept"), nullptr);
    EXPECT_EQ(names.Find("Accept")->controlId, 5);
    EXPECT_EQ(names.Find("Accept")->windowId, 2);

    // Another control taking the name overwrites the entry and removes nothing else.
    names.SetName("Cancel", 9);
    names.SetName("Accept", 7);
    EXPECT_EQ(names.Count(), 2u);
    EXPECT_EQ(names.Find("Accept")->controlId, 7);
    EXPECT_EQ(names.Find("Accept")->windowId, -1);
    EXPECT_EQ(names.Find("Cancel")->controlId, 9);
}
} // namespace
