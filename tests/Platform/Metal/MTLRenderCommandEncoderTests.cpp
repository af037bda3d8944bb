#include "MetalTestDevice.h"

#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"

#include <cstring>

namespace
{
class MTLRenderPassTest : public MetalTest
{
protected:
    void RunPass(MTLRenderPassDescriptor* pass)
    {
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        MTLRenderCommandEncoder* encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass);
        ASSERT_NE(encoder, nullptr);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

    static std::vector<unsigned char> Filled(std::size_t pixels, std::vector<unsigned char> pixel)
    {
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < pixels; ++i)
            bytes.insert(bytes.end(), pixel.begin(), pixel.end());
        return bytes;
    }
};

TEST_F(MTLRenderPassTest, ClearLoadActionGivesTheExactClearColour)
{
    auto rgba = NewTexture(MTLPixelFormatRGBA8Unorm, 16, 8);
    auto bgra = NewTexture(MTLPixelFormatBGRA8Unorm, 16, 8);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(rgba.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->colorAttachments[0].clearColor = {1.0, 0.0, 0.2, 1.0};
    pass->colorAttachments[2].setTexture(bgra.get());
    pass->colorAttachments[2].loadAction = MTLLoadActionClear;
    pass->colorAttachments[2].clearColor = {1.0, 0.0, 0.2, 1.0};
    RunPass(pass);
    EXPECT_EQ(ReadAll(rgba.get(), 4), Filled(16 * 8, {255, 0, 51, 255}));
    EXPECT_EQ(ReadAll(bgra.get(), 4), Filled(16 * 8, {51, 0, 255, 255}));
}

TEST_F(MTLRenderPassTest, LoadActionLoadKeepsContentsAndClearsDepthAndStencil)
{
    auto color = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    const auto before = Filled(16, {9, 8, 7, 6});
    color->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, before.data(), 16);
    auto depth = NewTexture(MTLPixelFormatDepth32Float, 4, 4);
    auto stencil = NewTexture(MTLPixelFormatStencil8, 4, 4);

    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(color.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionLoad;
    pass->depthAttachment.setTexture(depth.get());
    pass->depthAttachment.loadAction = MTLLoadActionClear;
    pass->depthAttachment.clearDepth = 0.25;
    RunPass(pass);
    EXPECT_EQ(ReadAll(color.get(), 4), before);
    std::vector<float> depths(16);
    depth->getBytes(depths.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_EQ(depths, std::vector<float>(16, 0.25f));

    MTLRenderPassDescriptor* stencilPass = MTLRenderPassDescriptor::renderPassDescriptor();
    stencilPass->stencilAttachment.setTexture(stencil.get());
    stencilPass->stencilAttachment.loadAction = MTLLoadActionClear;
    stencilPass->stencilAttachment.clearStencil = 0x5A;
    RunPass(stencilPass);
    EXPECT_EQ(ReadAll(stencil.get(), 1), std::vector<unsigned char>(16, 0x5A));
}

TEST_F(MTLRenderPassTest, ClearsOneLevelAndSliceOfATexture)
{
    auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 8, 8, true);
    descriptor->textureType = MTLTextureType2DArray;
    descriptor->arrayLength = 2;
    descriptor->usage = MTLTextureUsageRenderTarget;
    auto texture = MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    ASSERT_TRUE(texture);
    const auto zeros = Filled(16, {0, 0, 0, 0});
    for (NSUInteger slice = 0; slice < 2; ++slice)
        texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 1, slice, zeros.data(), 16, 0);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(texture.get());
    pass->colorAttachments[0].level = 1;
    pass->colorAttachments[0].slice = 1;
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->colorAttachments[0].clearColor = {0, 1, 0, 1};
    RunPass(pass);
    std::vector<unsigned char> slice0(64), slice1(64);
    texture->getBytes(slice0.data(), 16, 0, MTLRegionMake2D(0, 0, 4, 4), 1, 0);
    texture->getBytes(slice1.data(), 16, 0, MTLRegionMake2D(0, 0, 4, 4), 1, 1);
    EXPECT_EQ(slice0, zeros);
    EXPECT_EQ(slice1, Filled(16, {0, 255, 0, 255}));
}

TEST_F(MTLRenderPassTest, MultisampleResolveStoresTheClearIntoTheResolveTexture)
{
    auto multisampled = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 4);
    auto resolved = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    ASSERT_TRUE(multisampled);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(multisampled.get());
    pass->colorAttachments[0].setResolveTexture(resolved.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->colorAttachments[0].storeAction = MTLStoreActionStoreAndMultisampleResolve;
    pass->colorAttachments[0].clearColor = {0, 0, 1, 1};
    RunPass(pass);
    EXPECT_EQ(ReadAll(resolved.get(), 4), Filled(16, {0, 0, 255, 255}));
}

TEST_F(MTLRenderPassTest, ViewportStartsAsTheWholeTargetWithDepthZeroToOne)
{
    auto color = NewTexture(MTLPixelFormatRGBA8Unorm, 8, 4);
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(color.get());
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    MTLRenderCommandEncoder* encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass);
    const MTLViewport viewport = encoder->Viewport();
    EXPECT_EQ(viewport.width, 8);
    EXPECT_EQ(viewport.height, 4);
    EXPECT_EQ(viewport.znear, 0);
    EXPECT_EQ(viewport.zfar, 1);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

TEST_F(MTLRenderPassTest, APassWithoutAttachmentsIsRefused)
{
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    testing::internal::CaptureStderr();
    EXPECT_EQ(commandBuffer->renderCommandEncoderWithDescriptor(
                  MTLRenderPassDescriptor::renderPassDescriptor()),
              nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("without attachments"), std::string::npos);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}
} // namespace
