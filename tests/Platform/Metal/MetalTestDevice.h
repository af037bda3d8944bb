#pragma once

#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLCommandQueue.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalLayerSettings.h"
#include "tests/Platform/Metal/MetalDevicesReleased.h"

#include <gtest/gtest.h>

#include <vector>

// A device and queue on the software driver, inside an autorelease pool; the test fails when
// the validation layers reported an error while it ran.
class MetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ErrorsBefore = MetalLayerValidationErrors();
        m_Device = MTLRef<MTLDevice>::Adopt(MTLCreateSystemDefaultDevice());
        ASSERT_TRUE(m_Device) << "no Vulkan device: is Mesa's software driver installed?";
        m_Queue = MTLRef<MTLCommandQueue>::Adopt(m_Device->newCommandQueue());
    }

    void TearDown() override
    {
        m_Queue = {};
        m_Device = {};
        EXPECT_EQ(MetalLayerValidationErrors(), m_ErrorsBefore);
    }

    MTLRef<MTLTexture> NewTexture(MTLPixelFormat format, NSUInteger width, NSUInteger height,
                                  NSUInteger sampleCount = 1)
    {
        MTLTextureDescriptor* descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
        descriptor->sampleCount = sampleCount;
        if (sampleCount > 1)
            descriptor->textureType = MTLTextureType2DMultisample;
        descriptor->usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
        return MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    }

    static std::vector<unsigned char> ReadAll(MTLTexture* texture, unsigned bytesPerPixel,
                                              NSUInteger level = 0)
    {
        const NSUInteger width = std::max<NSUInteger>(texture->width() >> level, 1);
        const NSUInteger height = std::max<NSUInteger>(texture->height() >> level, 1);
        std::vector<unsigned char> bytes(width * height * bytesPerPixel, 0xEE);
        texture->getBytes(bytes.data(), width * bytesPerPixel,
                          MTLRegionMake2D(0, 0, width, height), level);
        return bytes;
    }

    MetalDevicesReleased m_ReleasedAtEnd;
    AutoreleasePool m_Pool;
    int m_ErrorsBefore = 0;
    MTLRef<MTLDevice> m_Device;
    MTLRef<MTLCommandQueue> m_Queue;
};
