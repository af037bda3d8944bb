// Screenshots: a request is taken from the next captured frame and written as a PNG, top row
// first; frames that cannot be read and files that cannot be written are named in the log.
#include "Runtime/Objects/ScreenCapture.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace
{
// A 2 x 2 frame, bottom row red then green, top row blue then white.
bool ReadTwoByTwo(int width, int height, std::uint8_t* rgba, void* calls)
{
    ++*static_cast<int*>(calls);
    if (width != 2 || height != 2)
        return false;
    const std::uint8_t frame[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 255};
    std::copy(std::begin(frame), std::end(frame), rgba);
    return true;
}

bool FailToRead(int, int, std::uint8_t*, void*)
{
    return false;
}

std::vector<std::uint8_t> ReadPng(const std::string& path, int* width, int* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    *width = int(image.width);
    *height = int(image.height);
    return pixels;
}

TEST(ScreenCaptureTest, ARequestIsWrittenFromTheNextFrameTopRowFirst)
{
    const std::string path = testing::TempDir() + "velta-capture.png";
    std::remove(path.c_str());
    int calls = 0;
    CaptureRequestedScreenshot(2, 2, &ReadTwoByTwo, &calls);
    EXPECT_EQ(calls, 0) << "no request, no read";
    RequestScreenCapture(path);
    EXPECT_TRUE(IsScreenCapturePending());
    CaptureRequestedScreenshot(2, 2, &ReadTwoByTwo, &calls);
    EXPECT_FALSE(IsScreenCapturePending());
    WaitForScreenShotWriter();
    int width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = ReadPng(path, &width, &height);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    const std::vector<std::uint8_t> expected = {0,   0, 255, 255, 255, 255, 255, 255,
                                                255, 0, 0,   255, 0,   255, 0,   255};
    EXPECT_EQ(pixels, expected);
    std::remove(path.c_str());
}

TEST(ScreenCaptureTest, AnUnreadableFrameOrUnwritableFileIsLoggedAndDropped)
{
    ScopedLogCapture log;
    RequestScreenCapture(testing::TempDir() + "never-written.png");
    CaptureRequestedScreenshot(2, 2, &FailToRead, nullptr);
    EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(IsScreenCapturePending());
    log.Clear();
    // A frame of no size is not read at all.
    RequestScreenCapture(testing::TempDir() + "never-written.png");
    int calls = 0;
    CaptureRequestedScreenshot(0, 0, &ReadTwoByTwo, &calls);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
    log.Clear();
    RequestScreenCapture("/nonexistent-velta-folder/shot.png");
    CaptureRequestedScreenshot(2, 2, &ReadTwoByTwo, &calls);
    WaitForScreenShotWriter();
    EXPECT_TRUE(log.Contains("Failed to store screen shot (/nonexistent-velta-folder/shot.png)"));
}
} // namespace
