#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLBuffer.h"

#include <numeric>

namespace
{
class MTLBlitTest : public MetalTest
{
protected:
    // Runs `encode` in a blit encoder of a new command buffer and waits for it.
    template <class Encode>
    void Blit(Encode encode)
    {
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        MTLBlitCommandEncoder* blit = commandBuffer->blitCommandEncoder();
        encode(blit);
        blit->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

    MTLRef<MTLBuffer> NewBuffer(NSUInteger length, unsigned char first)
    {
        auto buffer = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(length, MTLResourceStorageModeShared));
        auto* bytes = static_cast<unsigned char*>(buffer->contents());
        std::iota(bytes, bytes + length, first);
        return buffer;
    }
};

TEST_F(MTLBlitTest, CopiesBetweenBuffers)
{
    auto source = NewBuffer(64, 0);
    auto destination = NewBuffer(64, 100);
    Blit([&](MTLBlitCommandEncoder* blit) { blit->copyFromBuffer(source.get(), 8, destination.get(), 16, 8); });
    const auto* bytes = static_cast<unsigned char*>(destination->contents());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], (i >= 16 && i < 24) ? i - 8 : 100 + i) << i;
}

TEST_F(MTLBlitTest, CopiesBufferRowsIntoATextureAndBack)
{
    // Rows 40 bytes apart hold 8 pixels of 4 bytes each, then padding.
    auto source = NewBuffer(40 * 4, 0);
    auto texture = NewTexture(MTLPixelFormatRGBA8Unorm, 8, 4);
    auto back = NewBuffer(32 * 4, 0);
    Blit([&](MTLBlitCommandEncoder* blit) {
        blit->copyFromBuffer(source.get(), 0, 40, 0, {8, 4, 1}, texture.get(), 0, 0, {0, 0, 0});
        blit->copyFromTexture(texture.get(), 0, 0, {0, 0, 0}, {8, 4, 1}, back.get(), 0, 32, 0);
    });
    const auto* from = static_cast<unsigned char*>(source->contents());
    const auto* to = static_cast<unsigned char*>(back->contents());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(to[y * 32 + x], from[y * 40 + x]) << x << "," << y;
}

TEST_F(MTLBlitTest, CopiesATextureRegionIntoAnotherTexturesLevel)
{
    auto source = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    std::vector<unsigned char> pixels(4 * 4 * 4);
    std::iota(pixels.begin(), pixels.end(), 0);
    source->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, pixels.data(), 16);
    auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 8, 8, true);
    auto destination = MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    std::vector<unsigned char> zeros(4 * 4 * 4, 0);
    destination->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 1, zeros.data(), 16);
    Blit([&](MTLBlitCommandEncoder* blit) {
        blit->copyFromTexture(source.get(), 0, 0, {1, 1, 0}, {2, 2, 1}, destination.get(), 0, 1, {2, 0, 0});
    });
    const auto level1 = ReadAll(destination.get(), 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool copied = x >= 2 && y < 2;
            const int expected = copied ? ((y + 1) * 16 + (x - 1) * 4) : 0;
            EXPECT_EQ(level1[y * 16 + x * 4], expected) << x << "," << y;
        }
}

TEST_F(MTLBlitTest, CopiesThatDoNotFitAreRefused)
{
    auto small = NewBuffer(16, 0);
    auto other = NewBuffer(16, 50);
    auto texture = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    testing::internal::CaptureStderr();
    Blit([&](MTLBlitCommandEncoder* blit) {
        blit->copyFromBuffer(small.get(), 8, other.get(), 0, 16);
        blit->copyFromBuffer(small.get(), 0, 16, 0, {4, 4, 1}, texture.get(), 0, 0, {0, 0, 0});
        blit->copyFromTexture(texture.get(), 0, 0, {2, 2, 0}, {4, 4, 1}, texture.get(), 0, 0, {0, 0, 0});
    });
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("buffer copy outside"), std::string::npos) << printed;
    EXPECT_NE(printed.find("buffer-to-texture copy"), std::string::npos) << printed;
    EXPECT_NE(printed.find("texture copy outside"), std::string::npos) << printed;
    EXPECT_EQ(static_cast<unsigned char*>(other->contents())[0], 50);
}
} // namespace
