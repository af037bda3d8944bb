#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBlitCommandEncoder.h"

#include <string>
#include <vector>

namespace
{
// Stands in for the engine's decoders: every pixel of a block takes the block's first three
// bytes as its colour.
bool DecodeBlockColours(unsigned, const void* blocks, std::size_t bytesPerRow, unsigned width, unsigned height,
                        unsigned char* rgba)
{
    const auto* bytes = static_cast<const unsigned char*>(blocks);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            const unsigned char* block = bytes + (y / 4) * bytesPerRow + (x / 4) * 16;
            unsigned char* pixel = rgba + (y * width + x) * 4;
            pixel[0] = block[0];
            pixel[1] = block[1];
            pixel[2] = block[2];
            pixel[3] = 255;
        }
    return true;
}

class CompressedTextureTest : public MetalTest
{
protected:
    void TearDown() override
    {
        SetMetalLayerTextureDecoder(nullptr);
        MetalTest::TearDown();
    }

    // The 2 x 2 blocks of 16 bytes of an 8 x 8 texture: block (i, j) starts with 10 * (2j + i) + 1.
    static std::vector<unsigned char> Blocks()
    {
        std::vector<unsigned char> blocks(4 * 16, 0);
        for (int i = 0; i < 4; ++i)
            blocks[i * 16] = blocks[i * 16 + 1] = blocks[i * 16 + 2] = static_cast<unsigned char>(10 * i + 1);
        return blocks;
    }

    MTLRef<MTLTexture> Astc4x4(NSUInteger size)
    {
        auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
            static_cast<MTLPixelFormat>(204), size, size, false);
        return MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    }

    // The decoded pixels, through a copy into a plain texture.
    std::vector<unsigned char> Decoded(MTLTexture* texture)
    {
        auto plain = NewTexture(MTLPixelFormatRGBA8Unorm, texture->width(), texture->height());
        MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
        MTLBlitCommandEncoder* blit = commandBuffer->blitCommandEncoder();
        blit->copyFromTexture(texture, 0, 0, {0, 0, 0}, {texture->width(), texture->height(), 1}, plain.get(), 0, 0,
                              {0, 0, 0});
        blit->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        return ReadAll(plain.get(), 4);
    }
};

TEST_F(CompressedTextureTest, FormatsTheDriverCannotSampleAreStoredDecoded)
{
    SetMetalLayerTextureDecoder(DecodeBlockColours);
    auto texture = Astc4x4(8);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->IsStoredDecoded());
    const auto blocks = Blocks();
    texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, blocks.data(), 32);
    const auto pixels = Decoded(texture.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const unsigned char expected = static_cast<unsigned char>(10 * ((y / 4) * 2 + x / 4) + 1);
            ASSERT_EQ(pixels[(y * 8 + x) * 4], expected) << x << "," << y;
            ASSERT_EQ(pixels[(y * 8 + x) * 4 + 3], 255);
        }
}

TEST_F(CompressedTextureTest, ALevelSmallerThanABlockTakesOneBlock)
{
    SetMetalLayerTextureDecoder(DecodeBlockColours);
    auto texture = Astc4x4(2);
    const auto blocks = Blocks();
    texture->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, blocks.data(), 16);
    const auto pixels = Decoded(texture.get());
    EXPECT_EQ(pixels, (std::vector<unsigned char>{1, 1, 1, 255, 1, 1, 1, 255, 1, 1, 1, 255, 1, 1, 1, 255}));
}

TEST_F(CompressedTextureTest, DataIsRefusedWithoutADecoderOrWholeBlocks)
{
    auto texture = Astc4x4(8);
    const auto blocks = Blocks();
    testing::internal::CaptureStderr();
    texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, blocks.data(), 32);
    SetMetalLayerTextureDecoder(DecodeBlockColours);
    texture->replaceRegion(MTLRegionMake2D(2, 0, 4, 4), 0, blocks.data(), 32);
    texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, blocks.data(), 16);
    std::vector<unsigned char> out(8 * 8 * 4);
    texture->getBytes(out.data(), 32, MTLRegionMake2D(0, 0, 8, 8), 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("needs the engine's decoder"), std::string::npos) << printed;
    EXPECT_NE(printed.find("not whole blocks"), std::string::npos) << printed;
    EXPECT_NE(printed.find("cannot be read back"), std::string::npos) << printed;
}

// Reading back gives the blocks that were uploaded, for the whole level or a block-aligned part
// of it, also for a level smaller than a block. Once the GPU wrote the texture's pixels the
// blocks are no longer known, and reading them is refused with the cause.
TEST_F(CompressedTextureTest, UploadedBlocksReadBackUntilTheGpuWritesTheTexture)
{
    SetMetalLayerTextureDecoder(DecodeBlockColours);
    auto texture = Astc4x4(8);
    const auto blocks = Blocks();
    texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, blocks.data(), 32);
    std::vector<unsigned char> whole(blocks.size(), 0xEE);
    texture->getBytes(whole.data(), 32, MTLRegionMake2D(0, 0, 8, 8), 0);
    EXPECT_EQ(whole, blocks);
    // The lower right block alone, then replaced by the upper left one.
    std::vector<unsigned char> one(16, 0xEE);
    texture->getBytes(one.data(), 16, MTLRegionMake2D(4, 4, 4, 4), 0);
    EXPECT_EQ(one, std::vector<unsigned char>(blocks.begin() + 48, blocks.end()));
    texture->replaceRegion(MTLRegionMake2D(4, 4, 4, 4), 0, blocks.data(), 16);
    texture->getBytes(whole.data(), 32, MTLRegionMake2D(0, 0, 8, 8), 0);
    EXPECT_EQ(std::vector<unsigned char>(whole.begin() + 48, whole.end()),
              std::vector<unsigned char>(blocks.begin(), blocks.begin() + 16));
    EXPECT_EQ(Decoded(texture.get())[(7 * 8 + 7) * 4], 1);

    auto small = Astc4x4(2);
    small->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, blocks.data() + 16, 16);
    small->getBytes(one.data(), 16, MTLRegionMake2D(0, 0, 2, 2), 0);
    EXPECT_EQ(one, std::vector<unsigned char>(blocks.begin() + 16, blocks.begin() + 32));

    // A copy on the GPU into the texture.
    MTLCommandBuffer* commandBuffer = m_Queue->commandBuffer();
    MTLBlitCommandEncoder* blit = commandBuffer->blitCommandEncoder();
    blit->copyFromTexture(small.get(), 0, 0, {0, 0, 0}, {2, 2, 1}, texture.get(), 0, 0, {0, 0, 0});
    blit->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    testing::internal::CaptureStderr();
    texture->getBytes(whole.data(), 32, MTLRegionMake2D(0, 0, 8, 8), 0);
    texture->getBytes(whole.data(), 32, MTLRegionMake2D(2, 0, 4, 4), 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("the GPU has written pixels there since"), std::string::npos) << printed;
    EXPECT_NE(printed.find("not whole blocks inside the texture was not read back"), std::string::npos) << printed;
}
} // namespace
