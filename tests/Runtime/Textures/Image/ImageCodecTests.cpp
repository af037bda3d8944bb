#include "ImageTestImage.h"

#include "Runtime/Core/Utilities/HalfConverter.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/ImageEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <png.h>
#include <tinyexr.h>

namespace
{
struct Decoded
{
    bool failed = true;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

template <class Decoder>
Decoded Decode(const std::vector<std::uint8_t>& bytes, TextureFormat format, int pixelBytes,
               bool flip = true)
{
    Decoder decoder;
    decoder.UseMemory(bytes.data(), bytes.size());
    decoder.ReadHeader();
    Decoded out;
    if (!decoder.failed)
    {
        out.pixels.assign(std::size_t(decoder.width) * decoder.height * pixelBytes, 0xEE);
        decoder.Decode(out.pixels.data(), std::size_t(decoder.width) * pixelBytes, flip, format);
    }
    out.failed = decoder.failed;
    out.width = decoder.width;
    out.height = decoder.height;
    return out;
}

std::vector<std::uint8_t> Bytes(const dynamic_array<std::uint8_t>& array)
{
    return std::vector<std::uint8_t>(array.begin(), array.end());
}

void AppendPng(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// A PNG written with libpng's own writer: rows top first, already packed for the bit depth.
std::vector<std::uint8_t> WritePng(int width, int height, int colourType, int bitDepth,
                                   const std::vector<std::vector<std::uint8_t>>& rows,
                                   const std::vector<png_color>& palette = {},
                                   const std::vector<png_byte>& transparency = {})
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendPng, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    for (const auto& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(ImageCodecs, PngEncodingReadsBackExactlyInTheStoredRowOrder)
{
    TestImage image(3, 2, kTexFormatRGB24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    dynamic_array<std::uint8_t> png;
    ASSERT_TRUE(EncodeImageToPng(image, png));
    const std::vector<std::uint8_t> file = Bytes(png);
    EXPECT_EQ(file[25], PNG_COLOR_TYPE_RGB);
    const Decoded back = Decode<PngDecoder>(file, kTexFormatARGB32, 4);
    ASSERT_FALSE(back.failed);
    ASSERT_EQ(back.width, 3u);
    ASSERT_EQ(back.height, 2u);
    // Encoded last row first and decoded flipped: the same bottom-first image, opaque.
    EXPECT_EQ(back.pixels, (std::vector<std::uint8_t>{255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9,
                                                      255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18}));
    const Decoded unflipped = Decode<PngDecoder>(file, kTexFormatRGBA32, 4, false);
    EXPECT_EQ(unflipped.pixels[0], 10);
    EXPECT_EQ(unflipped.pixels[3], 255);
    const Decoded bgra = Decode<PngDecoder>(file, kTexFormatBGRA32, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bgra.pixels.begin(), bgra.pixels.begin() + 4),
              (std::vector<std::uint8_t>{3, 2, 1, 255}));
}

TEST(ImageCodecs, PngEncodingPicksRgbOrRgbaByAlpha)
{
    const struct
    {
        TextureFormat format;
        int colourType;
    } cases[] = {{kTexFormatARGB32, PNG_COLOR_TYPE_RGBA},
                 {kTexFormatRGB565, PNG_COLOR_TYPE_RGB},
                 {kTexFormatAlpha8, PNG_COLOR_TYPE_RGBA},
                 {kTexFormatRGBAFloat, PNG_COLOR_TYPE_RGBA}};
    for (const auto& c : cases)
    {
        TestImage image(2, 2, c.format);
        dynamic_array<std::uint8_t> png;
        ASSERT_TRUE(EncodeImageToPng(image, png)) << c.format;
        EXPECT_EQ(png[25], c.colourType) << c.format;
    }
    TestImage argb(1, 1, kTexFormatARGB32, {40, 10, 20, 30});
    dynamic_array<std::uint8_t> png;
    ASSERT_TRUE(EncodeImageToPng(argb, png));
    const Decoded back = Decode<PngDecoder>(Bytes(png), kTexFormatARGB32, 4);
    EXPECT_EQ(back.pixels, (std::vector<std::uint8_t>{40, 10, 20, 30}));
}

TEST(ImageCodecs, PngDecodingExpandsPalettesGreysAndDeepSamples)
{
    // Palette with a transparency entry for index 1.
    const auto palette = WritePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}},
                                  {{255, 0, 0}, {0, 0, 255}}, {255, 64});
    Decoded d = Decode<PngDecoder>(palette, kTexFormatRGBA32, 4);
    ASSERT_FALSE(d.failed);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 64}));
    // 16-bit RGB: the high bytes.
    const auto deep = WritePng(1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}});
    d = Decode<PngDecoder>(deep, kTexFormatRGBA32, 4);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t>{0x12, 0x56, 0x9A, 255}));
    // 1-bit grey: black and white.
    const auto bits = WritePng(4, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}});
    d = Decode<PngDecoder>(bits, kTexFormatRGBA32, 4);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255,
                                                   255, 0, 0, 0, 255}));
}

TEST(ImageCodecs, BrokenPngDataFailsTheDecoder)
{
    TestImage image(8, 8, kTexFormatRGBA32);
    dynamic_array<std::uint8_t> png;
    ASSERT_TRUE(EncodeImageToPng(image, png));
    std::vector<std::uint8_t> file = Bytes(png);
    const std::vector<std::uint8_t> afterHeader(file.begin(), file.begin() + 40);
    Decoded d = Decode<PngDecoder>(afterHeader, kTexFormatRGBA32, 4);
    EXPECT_TRUE(d.failed);
    EXPECT_EQ(d.width, 0u);
    EXPECT_EQ(d.height, 0u);
    const std::vector<std::uint8_t> signatureOnly(file.begin(), file.begin() + 8);
    EXPECT_TRUE(Decode<PngDecoder>(signatureOnly, kTexFormatRGBA32, 4).failed);
    EXPECT_TRUE(Decode<PngDecoder>({}, kTexFormatRGBA32, 4).failed);
    // A target format the decoder does not write.
    d = Decode<PngDecoder>(file, kTexFormatRGB24, 3);
    EXPECT_TRUE(d.failed);
    EXPECT_EQ(d.width, 0u);
}

TEST(ImageCodecs, JpegEncodingReadsBackWithinItsQuality)
{
    TestImage image(16, 8, kTexFormatRGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            std::uint8_t* p = image.Row(y) + x * 3;
            p[0] = std::uint8_t(x * 16), p[1] = std::uint8_t(y * 32), p[2] = 128;
        }
    dynamic_array<std::uint8_t> jpeg;
    ASSERT_TRUE(EncodeImageToJpeg(image, jpeg, 95));
    EXPECT_EQ(jpeg[0], 0xFF);
    const Decoded back = Decode<JpegDecoder>(Bytes(jpeg), kTexFormatRGB24, 3);
    ASSERT_FALSE(back.failed);
    ASSERT_EQ(back.width, 16u);
    ASSERT_EQ(back.height, 8u);
    int worst = 0;
    for (std::size_t i = 0; i < back.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(back.pixels[i]) - int(image.data[i])));
    EXPECT_LE(worst, 16);
    const Decoded argb = Decode<JpegDecoder>(Bytes(jpeg), kTexFormatARGB32, 4);
    EXPECT_EQ(argb.pixels[0], 255);
    // Alpha is dropped and quality outside 1-100 is the library's to clamp.
    TestImage rgba(4, 4, kTexFormatRGBA32);
    dynamic_array<std::uint8_t> clamped;
    EXPECT_TRUE(EncodeImageToJpeg(rgba, clamped, 1000));
    EXPECT_TRUE(EncodeImageToJpeg(rgba, clamped, -5));
}

TEST(ImageCodecs, BrokenJpegDataNeverEndsTheProcess)
{
    TestImage image(32, 32, kTexFormatRGB24);
    for (int i = 0; i < 32 * 32 * 3; ++i)
        image.data[i] = std::uint8_t(i * 7);
    dynamic_array<std::uint8_t> jpeg;
    ASSERT_TRUE(EncodeImageToJpeg(image, jpeg, 75));
    std::vector<std::uint8_t> file = Bytes(jpeg);
    // Cut short inside the scan: the end-of-image marker closes it and the top rows decode.
    const std::vector<std::uint8_t> truncated(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 2 / 3));
    const Decoded partial = Decode<JpegDecoder>(truncated, kTexFormatRGB24, 3);
    EXPECT_FALSE(partial.failed);
    EXPECT_EQ(partial.width, 32u);
    // Header bytes destroyed: the library's error exit comes back to the decoder.
    std::vector<std::uint8_t> corrupt = file;
    for (std::size_t i = 2; i < 40 && i < corrupt.size(); ++i)
        corrupt[i] = 0xFF;
    EXPECT_TRUE(Decode<JpegDecoder>(corrupt, kTexFormatRGB24, 3).failed);
    EXPECT_TRUE(Decode<JpegDecoder>({0xFF, 0xD8}, kTexFormatRGB24, 3).failed);
    EXPECT_TRUE(Decode<JpegDecoder>(file, kTexFormatRGBAHalf, 8).failed);
}

TEST(ImageCodecs, ExrEncodingWritesTheChannelsAndCompressionAsked)
{
    TestImage image(2, 2, kTexFormatRGBAHalf);
    const float values[4] = {0.5f, 2.0f, -1.0f, 0.25f};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c)
            image.Set<std::uint16_t>(std::size_t(p * 4 + c),
                                     HalfConverter::Instance().FloatToHalfFast(values[c] * float(p + 1)));
    const struct
    {
        std::uint32_t flags;
        int compression;
        int pixelType;
    } cases[] = {{0, TINYEXR_COMPRESSIONTYPE_NONE, TINYEXR_PIXELTYPE_HALF},
                 {0x6, TINYEXR_COMPRESSIONTYPE_ZIP, TINYEXR_PIXELTYPE_HALF},
                 {0x5, TINYEXR_COMPRESSIONTYPE_RLE, TINYEXR_PIXELTYPE_FLOAT},
                 {0x8, TINYEXR_COMPRESSIONTYPE_PIZ, TINYEXR_PIXELTYPE_HALF}};
    for (const auto& c : cases)
    {
        dynamic_array<std::uint8_t> exr;
        ASSERT_TRUE(EncodeImageToExr(image, exr, c.flags)) << c.flags;
        EXRVersion version;
        ASSERT_EQ(ParseEXRVersionFromMemory(&version, exr.data(), exr.size()), TINYEXR_SUCCESS);
        EXRHeader header;
        InitEXRHeader(&header);
        const char* error = nullptr;
        ASSERT_EQ(ParseEXRHeaderFromMemory(&header, &version, exr.data(), exr.size(), &error), TINYEXR_SUCCESS);
        EXPECT_EQ(header.compression_type, c.compression) << c.flags;
        ASSERT_EQ(header.num_channels, 4);
        EXPECT_STREQ(header.channels[0].name, "A");
        EXPECT_STREQ(header.channels[3].name, "R");
        EXPECT_EQ(header.pixel_types[0], c.pixelType);
        FreeEXRHeader(&header);
    }
    // The values read back: the file's top row is the image's last row.
    dynamic_array<std::uint8_t> exr;
    ASSERT_TRUE(EncodeImageToExr(image, exr, 0x1));
    float* rgba = nullptr;
    int width = 0, height = 0;
    const char* error = nullptr;
    ASSERT_EQ(LoadEXRFromMemory(&rgba, &width, &height, exr.data(), exr.size(), &error), TINYEXR_SUCCESS);
    EXPECT_EQ(rgba[0], 0.5f * 3.0f);
    EXPECT_EQ(rgba[1], 2.0f * 3.0f);
    EXPECT_EQ(rgba[3], 0.25f * 3.0f);
    EXPECT_EQ(rgba[2 * 4 + 2], -1.0f);
    std::free(rgba);
}

TEST(ImageCodecs, EncodersRefuseImagesWithoutPixels)
{
    ImageView none;
    none.Init(4, 4, 8, kTexFormatDXT1, nullptr);
    dynamic_array<std::uint8_t> out;
    EXPECT_FALSE(EncodeImageToPng(none, out));
    EXPECT_FALSE(EncodeImageToJpeg(none, out, 75));
    EXPECT_FALSE(EncodeImageToExr(none, out, 0));
    EXPECT_TRUE(out.empty());
}

TEST(ImageCodecs, PngFilesAreWrittenAndUnwritablePathsReported)
{
    TestImage image(2, 2, kTexFormatRGB24, {1, 2, 3});
    const std::string path = ::testing::TempDir() + "image_codec_test.png";
    ASSERT_TRUE(WriteImageAsPngFile(image, path.c_str()));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> bytes(1024);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    std::remove(path.c_str());
    const Decoded back = Decode<PngDecoder>(bytes, kTexFormatRGBA32, 4);
    EXPECT_EQ(back.pixels[0], 1);
    EXPECT_FALSE(WriteImageAsPngFile(image, "/nonexistent-folder/x.png"));
}

TEST(ImageCodecs, PlaceholderIsAWhiteSquareWithARedQuestionMark)
{
    const std::uint8_t* p = GetPlaceholderImagePixels();
    auto red = [p](int topRow, int x) {
        const std::uint8_t* q = p + ((7 - topRow) * 8 + x) * 3;
        return q[0] == 255 && q[1] == 0 && q[2] == 0;
    };
    EXPECT_TRUE(red(0, 2));
    EXPECT_FALSE(red(0, 1));
    EXPECT_TRUE(red(7, 3));
    EXPECT_FALSE(red(5, 3));
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
}
} // namespace
