#include "Platform/iOS/DeviceIdentityKit.h"
#include "Runtime/Web/PlatformDeviceServices.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/utsname.h>

TEST(PlatformTimeTest, TimeSinceStartupFollowsTheUptimeFromItsStart)
{
    const double uptimeBefore = GetUptimeSeconds();
    const double first = GetTimeSinceStartup();
    const double second = GetTimeSinceStartup();
    const double uptimeAfter = GetUptimeSeconds();

    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
    // The start lies within this process's life, not at the boot.
    EXPECT_LE(second, uptimeAfter - uptimeBefore + first + 1.0);
    EXPECT_LT(second, uptimeAfter);
    EXPECT_GT(uptimeAfter, 0.0);
}

TEST(PlatformDeviceTest, SystemVersionComparesWithTheKernelReleaseAsNumbers)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(RunningSystemVersion(), names.release);

    const long major = std::strtol(names.release, nullptr, 10);
    EXPECT_TRUE(IsSystemVersionAtLeast(names.release));
    EXPECT_TRUE(IsSystemVersionAtLeast("0.1"));
    EXPECT_TRUE(IsSystemVersionAtLeast((std::to_string(major) + ".0").c_str()));
    // Compared as numbers: a later major or minor wins however many digits it has.
    EXPECT_FALSE(IsSystemVersionAtLeast((std::to_string(major + 10) + ".0").c_str()));
    EXPECT_FALSE(IsSystemVersionAtLeast((std::to_string(major) + ".999999").c_str()));
}

TEST(PlatformDeviceTest, OnlyPhoneModelsCountAsPhones)
{
    struct Case
    {
        const char* model;
        bool phone;
    };
    const Case cases[] = {
        {"iPhone7,2", true}, {"iPhone", true},   {"iPad4,1", false},
        {"x86_64", false},   {"iPod7,1", false}, {"", false},
        {"iphone7,2", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPhoneModel(c.model), c.phone) << (c.model ? c.model : "(null)");
    EXPECT_EQ(IsIPhoneDevice(), IsPhoneModel(GetDeviceIdentity().hardwareModel));
}

TEST(PlatformDeviceTest, VibrationIsCountedWithoutAMotor)
{
    const int before = VibrationCount();
    Vibrate();
    Vibrate();
    EXPECT_EQ(VibrationCount(), before + 2);
}
