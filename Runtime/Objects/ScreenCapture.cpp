#include "Runtime/Objects/ScreenCapture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/EngineThread.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A screen larger than this is no screen; its request is dropped rather than allocated.
constexpr int kMaxCaptureSide = 16384;

struct CaptureRecord
{
    std::string path;
    int width = 0;
    int height = 0;
    // Top row first, as the file stores it.
    std::vector<std::uint8_t> rgba;
};

std::string s_PendingPath;
EngineThread s_Writer;
std::unique_ptr<CaptureRecord> s_Writing;

void* WriteCapture(void* userData)
{
    const CaptureRecord& record = *static_cast<CaptureRecord*>(userData);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(record.width);
    image.height = png_uint_32(record.height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, record.path.c_str(), 0, record.rgba.data(), 0, nullptr) ==
        0)
    {
        std::string message = "Failed to store screen shot (" + record.path + ")";
        ErrorString(message);
    }
    png_image_free(&image);
    return nullptr;
}
} // namespace

void RequestScreenCapture(const std::string& path)
{
    s_PendingPath = path;
}

bool IsScreenCapturePending()
{
    return !s_PendingPath.empty();
}

void CaptureRequestedScreenshot(int width, int height, ScreenPixelReader reader, void* context)
{
    if (s_PendingPath.empty())
        return;
    auto record = std::make_unique<CaptureRecord>();
    record->path = std::move(s_PendingPath);
    s_PendingPath.clear();
    record->width = width;
    record->height = height;
    std::vector<std::uint8_t> rows;
    const bool sized =
        width > 0 && height > 0 && width <= kMaxCaptureSide && height <= kMaxCaptureSide;
    if (sized)
        rows.resize(std::size_t(width) * std::size_t(height) * 4);
    if (!sized || reader == nullptr || !reader(width, height, rows.data(), context))
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    // The frame is read bottom row first; the file starts at the top.
    const std::size_t stride = std::size_t(width) * 4;
    record->rgba.resize(rows.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&record->rgba[std::size_t(y) * stride],
                    &rows[std::size_t(height - 1 - y) * stride], stride);
    WaitForScreenShotWriter();
    s_Writing = std::move(record);
    s_Writer.SetName("Screen shot writer");
    s_Writer.Run(&WriteCapture, s_Writing.get());
}

void WaitForScreenShotWriter()
{
    s_Writer.WaitForExit(1);
    s_Writing.reset();
}
