#include "ImageTestImage.h"

#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/ImageFuzzInput.h"
#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{
constexpr char kTarget[] = "image_decoder";

// Replays the image decoder corpus under the test build's sanitizers.
TEST(ImageFuzzReplay, CorpusFilesKeepTheDecodersPromises)
{
    ForEachFuzzSeed(kTarget, [](const std::string&, const std::vector<std::uint8_t>& bytes) {
        ScopedLogCapture capture;
        EXPECT_TRUE(DecodeImageFuzzInput(bytes.data(), bytes.size()));
    });
}

std::vector<std::uint8_t> Cut(const dynamic_array<std::uint8_t>& bytes, std::size_t size)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
}

// Writes the seeds: small valid PNG and JPEG files and cut or damaged copies of them.
TEST(ImageFuzzReplay, DISABLED_WriteSeeds)
{
    TestImage image(6, 5, kTexFormatRGBA32);
    for (int i = 0; i < 6 * 5 * 4; ++i)
        image.data[i] = std::uint8_t(i * 29);
    dynamic_array<std::uint8_t> png, jpeg;
    ASSERT_TRUE(EncodeImageToPng(image, png));
    ASSERT_TRUE(EncodeImageToJpeg(image, jpeg, 80));
    WriteFuzzSeed(kTarget, "valid_rgba.png", Cut(png, png.size()));
    WriteFuzzSeed(kTarget, "valid_rgb.jpg", Cut(jpeg, jpeg.size()));
    WriteFuzzSeed(kTarget, "truncated_header.png", Cut(png, 30));
    WriteFuzzSeed(kTarget, "truncated_data.png", Cut(png, png.size() - 20));
    WriteFuzzSeed(kTarget, "truncated_scan.jpg", Cut(jpeg, jpeg.size() / 2));
    std::vector<std::uint8_t> damaged = Cut(jpeg, jpeg.size());
    for (std::size_t i = 20; i < damaged.size(); i += 7)
        damaged[i] ^= 0x5A;
    WriteFuzzSeed(kTarget, "damaged.jpg", damaged);
}
} // namespace
