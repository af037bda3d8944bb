#pragma once

#include <cstdint>

class GfxDevice;

// One 2D image with all its levels, as it goes to the device.
struct Texture2DUploadRecord
{
    std::uint32_t id = 0;
    const std::uint8_t* data = nullptr;
    // Bytes from data to the end of the image data.
    std::int64_t size = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    int format = 0;
    std::uint32_t uploadFlags = 0;
    int usageMode = 0;
    int colorSpace = 0;
    int masterTextureLimit = 0;
    GfxDevice* device = nullptr;
};

// Uploads the image, first skipping top levels for the master texture limit (never below 8
// texels a side) and then for the device's maximum texture size; an image that still does not
// fit is uploaded as a 1 x 1 placeholder.
void UploadTexture2DLevels(const Texture2DUploadRecord& record);
