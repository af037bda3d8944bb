#pragma once

#include "Platform/Metal/VulkanDevice.h"

#include <gtest/gtest.h>

#include <chrono>

// Declared first in a fixture, so that it ends last: the test does not end, and its process
// does not exit, while a device is still being torn down (and its driver unloaded) on a
// completion thread that dropped the last reference.
struct MetalDevicesReleased
{
    ~MetalDevicesReleased()
    {
        EXPECT_TRUE(VulkanDevice::WaitUntilAllReleased(std::chrono::seconds(30)))
            << "a Metal device was never released";
    }
};
