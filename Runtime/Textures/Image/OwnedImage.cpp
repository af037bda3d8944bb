#include "Runtime/Textures/Image/OwnedImage.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <cstring>

namespace
{
constexpr std::size_t kSpareBytes = 16;

bool WantsPixels(std::int32_t w, std::int32_t h, TextureFormat f)
{
    return IsPixelAccessibleFormat(f) && w > 0 && h > 0;
}

std::uint8_t* AllocatePixels(std::int32_t rowBytes, std::int32_t h)
{
    const std::size_t size = std::size_t(rowBytes) * std::size_t(h);
    auto* pixels =
        static_cast<std::uint8_t*>(VELTA_MALLOC_ALIGNED(kMemNewDelete, size + kSpareBytes, 16));
    if (pixels != nullptr)
        std::memset(pixels + size, 0, kSpareBytes);
    return pixels;
}

std::int64_t Measure(std::int32_t h, std::int32_t rowBytes, TextureFormat f)
{
    return std::int64_t(h) * rowBytes + ImageBytesPerPixel(f);
}
} // namespace

OwnedImage::~OwnedImage()
{
    Release();
}

void OwnedImage::Release()
{
    VELTA_FREE(kMemNewDelete, data);
    data = nullptr;
}

void OwnedImage::Allocate(std::int32_t w, std::int32_t h, TextureFormat f)
{
    Release();
    width = w;
    height = h;
    format = f;
    rowBytes = std::int32_t(std::int64_t(w) * ImageBytesPerPixel(f));
    if (WantsPixels(w, h, f))
        data = AllocatePixels(rowBytes, h);
}

void OwnedImage::Resize(std::int32_t w, std::int32_t h, TextureFormat f, bool exactSize)
{
    const std::int64_t oldMeasure = Measure(height, rowBytes, format);
    const std::int32_t newRowBytes = std::int32_t(std::int64_t(w) * ImageBytesPerPixel(f));
    const std::int64_t newMeasure = Measure(h, newRowBytes, f);
    const bool keep = data != nullptr && WantsPixels(w, h, f) &&
                      (exactSize ? oldMeasure == newMeasure : oldMeasure >= newMeasure);
    if (!keep)
    {
        Allocate(w, h, f);
        return;
    }
    width = w;
    height = h;
    format = f;
    rowBytes = newRowBytes;
}

void OwnedImage::AssignFrom(const ImageView& source, bool exactSize)
{
    if (&source == this)
        return;
    Resize(source.width, source.height, source.format, exactSize);
    BlitFrom(source, false, kImageBlitCrop);
}

void OwnedImage::Reformat(std::int32_t w, std::int32_t h, TextureFormat f, int mode)
{
    if (w == width && h == height && f == format)
        return;
    OwnedImage replacement(w, h, f);
    replacement.BlitFrom(*this, false, mode);
    Release();
    *static_cast<ImageView*>(this) = replacement;
    replacement.data = nullptr;
}
