#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kChannelTolerance = 2;

std::string ReferencePath(const std::string& name)
{
    return std::string(VELTA_TEST_DATA_DIR) + "/images/" + name + ".png";
}

bool WritePng(const std::string& path, const RgbaImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
    {
        error = png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0)
    {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}
} // namespace

RgbaImage ReadFramebuffer(CallLayerGLES& layer, int width, int height)
{
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    std::vector<std::uint8_t> bottomUp(image.pixels.size());
    layer.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.pixels[y * row], &bottomUp[(height - 1 - y) * row], row);
    return image;
}

::testing::AssertionResult MatchesReferenceImage(const RgbaImage& actual, const std::string& name)
{
    const char* update = std::getenv("VELTA_UPDATE_IMAGES");
    if (update != nullptr && std::strcmp(update, "1") == 0)
    {
        if (!WritePng(ReferencePath(name), actual))
            return ::testing::AssertionFailure() << "could not write " << ReferencePath(name);
        return ::testing::AssertionSuccess();
    }
    RgbaImage expected;
    std::string error;
    if (!ReadPng(ReferencePath(name), expected, error))
    {
        WritePng(name + ".actual.png", actual);
        return ::testing::AssertionFailure()
               << "reference " << ReferencePath(name) << " unreadable: " << error
               << " (actual image written to " << name << ".actual.png)";
    }
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure()
               << name << ": " << actual.width << "x" << actual.height << " against a reference of "
               << expected.width << "x" << expected.height;
    RgbaImage difference{actual.width, actual.height,
                         std::vector<std::uint8_t>(actual.pixels.size())};
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t pixel = 0; pixel < actual.pixels.size(); pixel += 4)
    {
        int largest = 0;
        for (int channel = 0; channel < 4; ++channel)
        {
            const int delta = std::abs(int(actual.pixels[pixel + channel]) -
                                       int(expected.pixels[pixel + channel]));
            largest = std::max(largest, delta);
            difference.pixels[pixel + channel] = static_cast<std::uint8_t>(delta);
        }
        difference.pixels[pixel + 3] = 255;
        worst = std::max(worst, largest);
        if (largest > kChannelTolerance)
            ++differing;
    }
    const std::size_t pixelCount = actual.pixels.size() / 4;
    if (differing * 1000 <= pixelCount)
        return ::testing::AssertionSuccess();
    WritePng(name + ".actual.png", actual);
    WritePng(name + ".diff.png", difference);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " of " << pixelCount
           << " pixels differ by more than 2/255 (worst " << worst << "); wrote " << name
           << ".actual.png and " << name << ".diff.png";
}
