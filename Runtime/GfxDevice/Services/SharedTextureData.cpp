#include "Runtime/GfxDevice/Services/SharedTextureData.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Pixels of one image beyond which an allocation is refused rather than attempted.
constexpr std::int64_t kLargestAllocation = std::int64_t(1) << 40;

ImageView MipView(std::uint8_t* pixels, std::int64_t imageSize, std::int32_t width,
                  std::int32_t height, TextureFormat format, std::int32_t image, std::int32_t mip)
{
    const int shift = std::clamp(mip, 0, 31);
    ImageView view;
    const std::int32_t w = std::max(width >> shift, 1);
    const std::int32_t h = std::max(height >> shift, 1);
    const std::int64_t offset =
        std::int64_t(image) * imageSize + TextureFormatImageSizeMips(width, height, format, mip);
    // Set field by field: upload views keep the pointer of block-compressed data too.
    view.format = format;
    view.width = w;
    view.height = h;
    view.rowBytes = std::int32_t(TextureFormatRowBytes(w, format));
    view.data = pixels + offset;
    return view;
}
} // namespace

SharedTextureData::SharedTextureData(MemLabelIdentifier label, std::int32_t width,
                                     std::int32_t height, TextureFormat format,
                                     std::int64_t imageSize, std::int32_t imageCount,
                                     std::int32_t mipCount, bool fill, bool allocate)
    : ThreadSharedObject(label), m_Width(width), m_Height(height), m_Format(format),
      m_ImageSize(imageSize), m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (allocate)
        m_AllocationFailed = !AllocatePixels(label, fill);
}

SharedTextureData::~SharedTextureData()
{
    if (m_Pixels != nullptr)
        LabelFree(m_Pixels, GetMemoryLabel());
}

bool SharedTextureData::AllocatePixels(MemLabelIdentifier label, bool fill)
{
    const std::int64_t extra =
        IsBlockCompressedTextureFormat(m_Format) ? 0 : TextureFormatBytesPerPixel(m_Format);
    if (m_ImageSize < 0 || m_ImageCount < 0 ||
        (m_ImageCount > 0 && m_ImageSize > (kLargestAllocation - extra) / m_ImageCount))
        return false;
    const size_t bytes = size_t(std::int64_t(m_ImageCount) * m_ImageSize + extra);
    if (bytes == 0)
        return true;
    // A refused allocation is the caller's to report: the registry writes no report of its own.
    m_Pixels = static_cast<std::uint8_t*>(LabelAllocate(
        bytes, 16, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Pixels == nullptr)
        return false;
    m_PixelBytes = bytes;
    if (fill)
        std::memset(m_Pixels, 0xCD, bytes);
    return true;
}

SharedTextureData* SharedTextureData::Create(MemLabelIdentifier label, std::int32_t width,
                                             std::int32_t height, TextureFormat format,
                                             std::int64_t imageSize, std::int32_t imageCount,
                                             std::int32_t mipCount, bool fill, bool allocate)
{
    void* memory = LabelAllocate(sizeof(SharedTextureData), alignof(SharedTextureData), label,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    auto* data = new (memory) SharedTextureData(label, width, height, format, imageSize,
                                                imageCount, mipCount, fill, allocate);
    if (data->m_AllocationFailed)
    {
        data->Release();
        return nullptr;
    }
    return data;
}

ImageView SharedTextureData::GetImageViewByValue(std::int32_t image, std::int32_t mip) const
{
    ImageView view;
    GetMipImageView(*this, view, image, mip);
    return view;
}

bool GetMipImageView(const SharedTextureData& data, ImageView& view, std::int32_t image,
                     std::int32_t mip)
{
    if (data.DataSize() == 0 || IsBlockCompressedTextureFormat(data.Format()))
        return false;
    if (image < 0 || image >= data.ImageCount() || mip < 0)
        return false;
    ImageView candidate =
        MipView(const_cast<std::uint8_t*>(data.Data()), data.ImageSize(), data.Width(),
                data.Height(), data.Format(), image, mip);
    const std::int64_t end = (candidate.data - data.Data()) +
                             std::int64_t(candidate.rowBytes) * candidate.height;
    if (end > std::int64_t(data.DataSize()))
        return false;
    view = candidate;
    return true;
}

ImageView GetImageViewOfUpload(const TextureUploadPixels& upload, std::int32_t image,
                               std::int32_t mip)
{
    if (upload.pixels == nullptr)
        return ImageView();
    return MipView(upload.pixels, upload.imageSize, upload.width, upload.height, upload.format,
                   image, mip);
}

void ClearTextureSubRecord(TextureSubRecord& record)
{
    record.words[0] = record.words[1] = record.words[2] = 0;
    record.values[0] = record.values[1] = 0;
}
