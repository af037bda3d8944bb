#include "Runtime/Player/InputManagerKeyNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(InputManagerKeyNames, CodesAndNamesMatchBothWays)
{
    const struct
    {
        std::int32_t code;
        const char* name;
    } cases[] = {
        {8, "backspace"},
        {13, "return"},
        {32, "space"},
        {33, "!"},
        {48, "0"},
        {64, "@"},
        {91, "["},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {266, "[.]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {300, "numlock"},
        {304, "left shift"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {569, "joystick 11 button 19"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(KeyToString(c.code).c_str(), c.name);
        EXPECT_EQ(StringToKey(c.name), c.code);
    }
}

TEST(InputManagerKeyNames, UnnamedAndOutOfRangeCodes)
{
    for (std::int32_t code : {0, 7, 10, 37, 65, 90, 123, 128, 159, 297, 299})
        EXPECT_STREQ(KeyToString(code).c_str(), "") << code;
    EXPECT_STREQ(KeyToString(570).c_str(), "");
    EXPECT_STREQ(KeyToString(-1).c_str(), "");
    EXPECT_EQ(StringToKey(""), 0);
    EXPECT_EQ(StringToKey(nullptr), 0);
    EXPECT_EQ(StringToKey("joystick 12 button 0"), 0);
    EXPECT_EQ(StringToKey("A"), 0);
}

TEST(InputManagerKeyNames, JoystickButtons)
{
    EXPECT_STREQ(JoystickButtonName(0, 3).c_str(), "joystick button 3");
    EXPECT_STREQ(JoystickButtonName(2, 5).c_str(), "joystick 2 button 5");
    EXPECT_EQ(JoystickButtonKey(0, 3), 333);
    EXPECT_EQ(JoystickButtonKey(2, 5), 330 + 40 + 5);
    EXPECT_EQ(JoystickButtonKey(12, 0), 0);
}
} // namespace
