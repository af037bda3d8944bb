#include "MetalTestDevice.h"

#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"

#include <numeric>
#include <string>

namespace
{
using MTLTextureViewTest = MetalTest;

// A view through another format of the same size reads and writes the same memory; drawing into
// it stores the view's channel order.
TEST_F(MTLTextureViewTest, AFormatViewSharesTheTexturesMemory)
{
    auto texture = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    auto view = MTLRef<MTLTexture>::Adopt(texture->newTextureViewWithPixelFormat(MTLPixelFormatBGRA8Unorm));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentTexture(), texture.get());
    std::vector<unsigned char> bytes(64);
    std::iota(bytes.begin(), bytes.end(), 0);
    texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, bytes.data(), 16);
    EXPECT_EQ(ReadAll(view.get(), 4), bytes);

    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(view.get());
    pass->colorAttachments[0].loadAction = MTLLoadActionClear;
    pass->colorAttachments[0].clearColor = {1.0, 0.0, 0.2, 1.0};
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    commandBuffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    const auto stored = ReadAll(texture.get(), 4);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ((std::vector<unsigned char>(stored.begin() + i * 4, stored.begin() + i * 4 + 4)),
                  (std::vector<unsigned char>{51, 0, 255, 255}));
}

TEST_F(MTLTextureViewTest, AViewOfOneSliceAndLevelStartsThere)
{
    auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 8, 8, true);
    descriptor->textureType = MTLTextureType2DArray;
    descriptor->arrayLength = 3;
    auto array = MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    ASSERT_TRUE(array);
    std::vector<unsigned char> level1(4 * 4 * 4, 0x42);
    array->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 1, 2, level1.data(), 16, 0);
    auto view = MTLRef<MTLTexture>::Adopt(
        array->newTextureViewWithPixelFormat(MTLPixelFormatRGBA8Unorm, MTLTextureType2D, {1, 1}, {2, 1}));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width(), 4u);
    EXPECT_EQ(view->mipmapLevelCount(), 1u);
    EXPECT_EQ(ReadAll(view.get(), 4), level1);
}

TEST_F(MTLTextureViewTest, ViewsThatDoNotFitAreNull)
{
    auto texture = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(texture->newTextureViewWithPixelFormat(MTLPixelFormatRG8Unorm), nullptr);
    EXPECT_EQ(texture->newTextureViewWithPixelFormat(MTLPixelFormatRGBA8Unorm, MTLTextureType2D, {0, 2}, {0, 1}),
              nullptr);
    EXPECT_EQ(texture->newTextureViewWithPixelFormat(MTLPixelFormatRGBA8Unorm, MTLTextureType2D, {0, 1}, {1, 1}),
              nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("does not fit a texture of pixel format 70"), std::string::npos) << printed;
}
} // namespace
