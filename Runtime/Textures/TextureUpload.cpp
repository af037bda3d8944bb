#include "Runtime/Textures/TextureUpload.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>

namespace
{
struct LevelCursor
{
    const std::uint8_t* data;
    int width;
    int height;
    int format;

    void Skip()
    {
        data += TextureFormatCompressedSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
};
} // namespace

void UploadTexture2DLevels(const Texture2DUploadRecord& record)
{
    GfxDevice& device = record.device != nullptr ? *record.device : GetGfxDevice();
    int requested = std::min(record.masterTextureLimit, record.mipCount - 1);
    while (requested >= 1 && ((record.width >> requested) < 8 || (record.height >> requested) < 8))
        --requested;
    const int skippable = record.mipCount - 1;
    int skipped = std::max(0, std::min(skippable, requested));
    LevelCursor level{record.data, record.width, record.height, record.format};
    for (int i = 0; i < skipped; ++i)
        level.Skip();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skipped < skippable && (level.width > maxSize || level.height > maxSize))
    {
        level.Skip();
        ++skipped;
    }

    TextureUploadDesc upload;
    upload.uploadFlags = record.uploadFlags;
    upload.colorSpace = record.colorSpace;
    if (level.width <= maxSize && level.height <= maxSize)
    {
        upload.data = level.data;
        upload.dataSize = static_cast<std::uint32_t>(record.size - (level.data - record.data));
        upload.width = level.width;
        upload.height = level.height;
        upload.format = record.format;
        upload.mipCount = record.mipCount - skipped;
        device.LoadTexture2DLevels(record.id, upload);
        return;
    }
    static const std::uint8_t kPlaceholder[4] = {255, 128, 128, 255};
    upload.data = kPlaceholder;
    upload.dataSize = 4;
    upload.width = 1;
    upload.height = 1;
    upload.format = kTexFormatARGB32;
    upload.mipCount = 1;
    device.LoadTexture2DLevels(record.id, upload);
}
