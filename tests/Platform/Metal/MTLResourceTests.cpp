#include "MetalTestDevice.h"

#include "Platform/Metal/MTLBuffer.h"

#include <cstring>
#include <numeric>
#include <string>

namespace
{
using MTLResourceTest = MetalTest;

TEST_F(MTLResourceTest, BufferContentsAreSharedMemoryOfTheAskedLength)
{
    const char text[] = "shared bytes";
    auto buffer = MTLRef<MTLBuffer>::Adopt(
        m_Device->newBufferWithBytes(text, sizeof text, MTLResourceStorageModeShared));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), sizeof text);
    EXPECT_STREQ(static_cast<const char*>(buffer->contents()), text);
    // The same mapping for the buffer's life.
    void* first = buffer->contents();
    std::memcpy(buffer->contents(), "SHARED", 6);
    EXPECT_EQ(buffer->contents(), first);
    EXPECT_EQ(std::memcmp(buffer->contents(), "SHARED bytes", 12), 0);
}

TEST_F(MTLResourceTest, ZeroLengthBufferIsNull)
{
    EXPECT_EQ(m_Device->newBufferWithLength(0, MTLResourceStorageModeShared), nullptr);
}

struct FormatCase
{
    MTLPixelFormat format;
    unsigned bytesPerPixel;
};

void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << "pixel format " << format.format;
}

class TextureRoundTrip : public MetalTest, public ::testing::WithParamInterface<FormatCase>
{
};

// Bytes written into a texture come back unchanged, region by region.
TEST_P(TextureRoundTrip, ReplaceRegionThenGetBytesGivesTheSameBytes)
{
    const FormatCase format = GetParam();
    auto texture = NewTexture(format.format, 8, 4);
    ASSERT_TRUE(texture);
    const unsigned rowBytes = 8 * format.bytesPerPixel;
    std::vector<unsigned char> bytes(rowBytes * 4);
    std::iota(bytes.begin(), bytes.end(), 1);
    if (format.format == MTLPixelFormatRGBA16Float || format.format == MTLPixelFormatR16Float ||
        format.format == MTLPixelFormatRG16Float || format.format == MTLPixelFormatRGBA32Float ||
        format.format == MTLPixelFormatR32Float || format.format == MTLPixelFormatRG32Float ||
        format.format == MTLPixelFormatDepth32Float)
        for (auto& byte : bytes)
            byte &= 0x3F; // finite, non-NaN floats whose bits a copy keeps exactly
    texture->replaceRegion(MTLRegionMake2D(0, 0, 8, 4), 0, bytes.data(), rowBytes);
    EXPECT_EQ(ReadAll(texture.get(), format.bytesPerPixel), bytes);

    // A sub-region written with a longer row pitch lands in place.
    std::vector<unsigned char> patch(2 * format.bytesPerPixel * 2 + format.bytesPerPixel * 2, 0x11);
    texture->replaceRegion(MTLRegionMake2D(3, 1, 2, 2), 0, patch.data(), 3 * format.bytesPerPixel);
    const auto after = ReadAll(texture.get(), format.bytesPerPixel);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 8; ++x)
        {
            const bool inPatch = x >= 3 && x < 5 && y >= 1 && y < 3;
            const unsigned at = y * rowBytes + x * format.bytesPerPixel;
            EXPECT_EQ(after[at], inPatch ? 0x11 : bytes[at]) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    PixelFormats, TextureRoundTrip,
    ::testing::Values(FormatCase{MTLPixelFormatA8Unorm, 1}, FormatCase{MTLPixelFormatR8Unorm, 1},
                      FormatCase{MTLPixelFormatR16Float, 2}, FormatCase{MTLPixelFormatRG8Unorm, 2},
                      FormatCase{MTLPixelFormatB5G6R5Unorm, 2}, FormatCase{MTLPixelFormatA1BGR5Unorm, 2},
                      FormatCase{MTLPixelFormatR32Float, 4}, FormatCase{MTLPixelFormatRG16Float, 4},
                      FormatCase{MTLPixelFormatRGBA8Unorm, 4},
                      FormatCase{MTLPixelFormatRGBA8Unorm_sRGB, 4},
                      FormatCase{MTLPixelFormatBGRA8Unorm, 4}, FormatCase{MTLPixelFormatRGB10A2Unorm, 4},
                      FormatCase{MTLPixelFormatRG32Float, 8}, FormatCase{MTLPixelFormatRGBA16Float, 8},
                      FormatCase{MTLPixelFormatRGBA32Float, 16}, FormatCase{MTLPixelFormatDepth32Float, 4},
                      FormatCase{MTLPixelFormatStencil8, 1}),
    [](const auto& info) { return std::to_string(info.param.format); });

TEST_F(MTLResourceTest, TexturesOfEveryLevelAndSliceKeepTheirOwnBytes)
{
    auto* descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        MTLPixelFormatRGBA8Unorm, 4, 4, true);
    descriptor->textureType = MTLTextureTypeCube;
    auto cube = MTLRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
    ASSERT_TRUE(cube);
    for (NSUInteger face = 0; face < 6; ++face)
        for (NSUInteger level = 0; level < 3; ++level)
        {
            const NSUInteger size = 4 >> level;
            std::vector<unsigned char> bytes(size * size * 4, static_cast<unsigned char>(face * 16 + level));
            cube->replaceRegion(MTLRegionMake2D(0, 0, size, size), level, face, bytes.data(), size * 4, 0);
        }
    for (NSUInteger face = 0; face < 6; ++face)
        for (NSUInteger level = 0; level < 3; ++level)
        {
            const NSUInteger size = 4 >> level;
            std::vector<unsigned char> bytes(size * size * 4);
            cube->getBytes(bytes.data(), size * 4, 0, MTLRegionMake2D(0, 0, size, size), level, face);
            EXPECT_EQ(bytes, std::vector<unsigned char>(bytes.size(), face * 16 + level))
                << "face " << face << " level " << level;
        }
}

TEST_F(MTLResourceTest, UnsupportedFormatsAndRegionsOutsideAreRefusedWithAMessage)
{
    testing::internal::CaptureStderr();
    auto packed = NewTexture(MTLPixelFormatGBGR422, 4, 4);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(packed);
    EXPECT_NE(printed.find("pixel format 240 is not supported"), std::string::npos) << printed;

    auto texture = NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    std::vector<unsigned char> bytes(4 * 4 * 4, 0x55);
    texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, bytes.data(), 16);
    std::vector<unsigned char> outside(5 * 5 * 4, 0x99);
    testing::internal::CaptureStderr();
    texture->replaceRegion(MTLRegionMake2D(1, 1, 4, 4), 0, outside.data(), 16);
    texture->replaceRegion(MTLRegionMake2D(0, 0, 1, 1), 1, outside.data(), 4);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the texture"), std::string::npos);
    EXPECT_EQ(ReadAll(texture.get(), 4), bytes);
}
} // namespace

namespace
{
// Sets the layer's device memory cap for one test.
class MemoryCap
{
public:
    explicit MemoryCap(std::size_t bytes) { SetMetalLayerDeviceMemoryLimit(bytes); }
    ~MemoryCap() { SetMetalLayerDeviceMemoryLimit(0); }
};

TEST_F(MTLResourceTest, PastTheDeviceMemoryBuffersAndTexturesAreNullAndMemoryComesBack)
{
    MemoryCap cap(1 << 20);
    testing::internal::CaptureStderr();
    auto first = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(600 << 10, MTLResourceStorageModeShared));
    auto second = MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(600 << 10, MTLResourceStorageModeShared));
    auto texture = NewTexture(MTLPixelFormatRGBA8Unorm, 512, 512);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(texture);
    EXPECT_NE(printed.find("no device memory for a buffer of 614400 bytes"), std::string::npos) << printed;
    EXPECT_NE(printed.find("no device memory for a texture"), std::string::npos) << printed;
    first = {};
    EXPECT_TRUE(MTLRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(600 << 10, MTLResourceStorageModeShared)));
}
} // namespace
