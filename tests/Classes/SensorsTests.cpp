// The sensor layer: readings turned into the content orientation, the attitude remap, and
// game controllers reported as joystick axes and buttons.
#include "Classes/iPhone_Sensors.h"

#include "Platform/iOS/GameControllers.h"
#include "Platform/iOS/PlatformTestInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(SensorsTest, VectorsFollowTheContentOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;
    };
    const Case cases[] = {{1, 0.1f, 0.2f}, {2, -0.1f, -0.2f}, {3, -0.2f, 0.1f}, {4, 0.2f, -0.1f}};
    for (const Case& c : cases)
    {
        float x = 0.1f, y = 0.2f;
        RemapToOrientation(c.orientation, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.orientation;
        EXPECT_FLOAT_EQ(y, c.y) << c.orientation;
    }
}

TEST(SensorsTest, TheIdentityAttitudeTakesTheRemapQuaternion)
{
    const Quaternionf4 right = RemapAttitude(3, Quaternionf4());
    EXPECT_FLOAT_EQ(right.z, 0.70710677f);
    EXPECT_FLOAT_EQ(right.w, -0.70710677f);
    const Quaternionf4 portrait = RemapAttitude(1, Quaternionf4{0.1f, 0.2f, 0.3f, 0.9f});
    EXPECT_FLOAT_EQ(portrait.y, 0.2f);
}

TEST(SensorsTest, FromToRotationHandlesTheDegenerateCases)
{
    const float down[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float x[3] = {1.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(FromToRotation(down, down).w, 1.0f);
    EXPECT_FLOAT_EQ(FromToRotation(zero, down).w, 1.0f);
    EXPECT_FLOAT_EQ(FromToRotation(up, down).z, 1.0f);
    const Quaternionf4 quarter = FromToRotation(x, down);
    EXPECT_NEAR(quarter.y, 0.70710677f, 1e-6f);
    EXPECT_NEAR(quarter.w, 0.70710677f, 1e-6f);
}

TEST(SensorsTest, ControllersAreNamedByKindConnectionAndNumber)
{
    PlatformTestInput::Reset();
    char name[128];
    ShellGameControllerName(0, name, int(sizeof(name)));
    EXPECT_STREQ(name, "unknown");
    EXPECT_EQ(ShellGameControllerCount(), 0);
    GameControllerState wired;
    wired.vendorName = "Acme Pad";
    GameControllerState basic;
    basic.vendorName = "Forwarded Remote";
    basic.extendedGamepad = false;
    PlatformTestInput::ConnectGameController(wired);
    PlatformTestInput::ConnectGameController(basic);
    EXPECT_EQ(ShellGameControllerCount(), 2);
    ShellGameControllerName(0, name, int(sizeof(name)));
    EXPECT_STREQ(name, "[extended,wired] joystick 1 by Acme Pad");
    ShellGameControllerName(1, name, int(sizeof(name)));
    EXPECT_STREQ(name, "[basic,unknown] joystick 2 by Forwarded Remote");
    char tiny[8];
    ShellGameControllerName(0, tiny, int(sizeof(tiny)));
    EXPECT_EQ(std::strlen(tiny), 7u);
    PlatformTestInput::Reset();
}
} // namespace
