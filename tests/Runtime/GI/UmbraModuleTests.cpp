#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GI/UmbraModule.h"

#include <gtest/gtest.h>

// The occlusion-culling slot is empty before the module starts and after it is cleaned up; a
// second start keeps the first object and a second clean-up changes nothing.
TEST(UmbraModule, FillsItsSlotFromStartToCleanUp)
{
    ASSERT_EQ(GetIUmbraInterface(), nullptr);
    InitializeUmbraModule();
    IUmbra* started = GetIUmbraInterface();
    ASSERT_NE(started, nullptr);
    EXPECT_NE(dynamic_cast<UmbraModule*>(started), nullptr);
    InitializeUmbraModule();
    EXPECT_EQ(GetIUmbraInterface(), started);
    CleanupUmbraModule();
    EXPECT_EQ(GetIUmbraInterface(), nullptr);
    CleanupUmbraModule();
    EXPECT_EQ(GetIUmbraInterface(), nullptr);
}

// The slot keeps the last pointer stored in it.
TEST(UmbraModule, SettingTheSlotTwiceKeepsTheLastPointer)
{
    UmbraModule first;
    UmbraModule second;
    SetIUmbraInterface(&first);
    SetIUmbraInterface(&second);
    EXPECT_EQ(GetIUmbraInterface(), &second);
    SetIUmbraInterface(nullptr);
}
