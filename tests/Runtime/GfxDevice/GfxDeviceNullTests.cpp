#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <gtest/gtest.h>

TEST(GfxDeviceNull, IsTheNullRendererAndAcceptsFrames)
{
    GfxDeviceNull device;
    EXPECT_EQ(device.GetRenderer(), kGfxRendererNull);
    EXPECT_EQ(device.CanStartFrame(), 1);
    device.OpenFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.CloseFrame();
    EXPECT_FALSE(device.IsInsideFrame());
}
