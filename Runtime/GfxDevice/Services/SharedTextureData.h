#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Textures/ImageView.h"

#include <cstdint>

// A texture's CPU-side pixels: all images (one for a 2D texture, six for a cube map, the slices
// of an array) with all their mip levels, shared by reference count between the main thread and
// the render thread. Image i starts at i x image size; level m of an image starts after levels
// 0 to m-1.
class SharedTextureData : public ThreadSharedObject
{
public:
    // A new record in memory of the label, reference count 1. With allocate, room for
    // imageCount images and one pixel more (none for block-compressed formats), uninitialised
    // unless fill sets every byte to 0xCD. Null, with nothing logged, when the record or its
    // pixels cannot be allocated (sizes that cannot be held included): the caller reports it.
    static SharedTextureData* Create(MemLabelIdentifier label, std::int32_t width,
                                     std::int32_t height, TextureFormat format,
                                     std::int64_t imageSize, std::int32_t imageCount,
                                     std::int32_t mipCount, bool fill, bool allocate);

    // A view of one mip level of one image; all zero when that level has no CPU pixels.
    ImageView GetImageViewByValue(std::int32_t image, std::int32_t mip) const;

    const std::uint8_t* Data() const { return m_Pixels; }
    std::uint8_t* Data() { return m_Pixels; }
    size_t DataSize() const { return m_PixelBytes; }
    std::int32_t Width() const { return m_Width; }
    std::int32_t Height() const { return m_Height; }
    TextureFormat Format() const { return m_Format; }
    std::int64_t ImageSize() const { return m_ImageSize; }
    std::int32_t ImageCount() const { return m_ImageCount; }
    std::int32_t MipCount() const { return m_MipCount; }

    // Copies image imageIndex into the destination (compressed levels decoded on the way),
    // from level 0 or, with chooseNearestMip, from the level nearest the destination's size.
    // blitMode 0 crops and repeats the last column and row into the rest; other modes scale.
    // False, with the destination unchanged, when the format has no decoder.
    static bool ExtractImage(const SharedTextureData& data, const ImageView& destination,
                             int blitMode, bool chooseNearestMip, std::int32_t imageIndex);
    // Fills level mipLevel of image imageIndex of destination from the source: compressed
    // blocks copied as they are when asked and the destination is compressed, else extracted.
    static void ConvertImageInto(const SharedTextureData& source, SharedTextureData& destination,
                                 std::int32_t imageIndex, std::int32_t mipLevel,
                                 bool copyBlocksWhenCompressed, bool bilinear);
    // The blocks of the source level nearest w x h, zero-filled beyond it.
    static void CopyCompressedBlocks(const SharedTextureData& source, std::uint8_t* out,
                                     std::int32_t w, std::int32_t h, std::int32_t imageIndex);

protected:
    ~SharedTextureData() override;

private:
    SharedTextureData(MemLabelIdentifier label, std::int32_t width, std::int32_t height,
                      TextureFormat format, std::int64_t imageSize, std::int32_t imageCount,
                      std::int32_t mipCount, bool fill, bool allocate);

    bool AllocatePixels(MemLabelIdentifier label, bool fill);

    std::uint8_t* m_Pixels = nullptr;
    size_t m_PixelBytes = 0;
    bool m_AllocationFailed = false;
    std::int32_t m_Width;
    std::int32_t m_Height;
    TextureFormat m_Format;
    std::int64_t m_ImageSize;
    std::int32_t m_ImageCount;
    std::int32_t m_MipCount;
};

// The part of a texture upload that the render thread reads its images from.
struct TextureUploadPixels
{
    std::uint8_t* pixels = nullptr;
    std::int64_t imageSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    TextureFormat format = 0;
};

// A sub-record of a texture's creation record, cleared before the record is filled.
struct TextureSubRecord
{
    std::uint64_t words[3];
    std::int32_t values[2];
};

// Sets the view to one mip level of one image of the data: false, leaving the view as it is,
// when the data holds no pixels, its format is block-compressed or the level lies outside it.
bool GetMipImageView(const SharedTextureData& data, ImageView& view, std::int32_t image,
                     std::int32_t mip);
// The same for an upload record, without the format test.
ImageView GetImageViewOfUpload(const TextureUploadPixels& upload, std::int32_t image,
                               std::int32_t mip);
void ClearTextureSubRecord(TextureSubRecord& record);
