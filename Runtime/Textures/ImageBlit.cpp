#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Textures/Image/ImageScaling.h"
#include "Runtime/Textures/Image/PixelConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"
#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <cstring>

namespace
{
bool HasPixels(const ImageView& image)
{
    return image.data != nullptr && image.width > 0 && image.height > 0;
}

// Converts or copies the rows and columns both images have, aligned at pixel (0, 0).
void CopyOrConvert(const ImageView& source, const ImageView& destination)
{
    const int width = std::min(source.width, destination.width);
    const int height = std::min(source.height, destination.height);
    if (source.format == destination.format)
    {
        const std::size_t bytes =
            std::size_t(width) * std::size_t(GetPixelLayout(source.format).bytesPerPixel);
        for (int y = 0; y < height; ++y)
            std::memcpy(destination.Row(y), source.Row(y), bytes);
        return;
    }
    PixelConverter converter = MakePixelConverter(source.format, destination.format);
    if (!converter.IsValid())
        return;
    for (int y = 0; y < height; ++y)
        converter.ConvertRow(destination.Row(y), source.Row(y), width);
}

void BlitImage(const ImageView& source, const ImageView& destination, int mode)
{
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    const bool sameSize = source.width == destination.width && source.height == destination.height;
    const bool scale = !sameSize && (mode == kImageBlitPoint || mode == kImageBlitBilinear);
    if (!scale)
        CopyOrConvert(source, destination);
    else if (IsHalfOrFloatFormat(source.format) || IsHalfOrFloatFormat(destination.format))
        ScaleFloatImage(source, destination);
    else
        ScaleIntegerImage(source, destination, mode);
}

// Shifts an 8-bit value so that its top bit lands on the top bit of the mask.
std::uint32_t PlaceByte(std::uint32_t byte, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int top = 31 - __builtin_clz(mask);
    return (top >= 7 ? byte << (top - 7) : byte >> (7 - top)) & mask;
}

template <int Bytes>
void ClearRows(const ImageView& image, std::uint32_t value, std::uint32_t mask)
{
    for (int y = 0; y < image.height; ++y)
    {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += Bytes)
        {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, p, Bytes); // little-endian
            pixel = (value & mask) | (pixel & ~mask);
            std::memcpy(p, &pixel, Bytes);
        }
    }
}

template <class Unit>
void SwapRows(std::uint8_t* a, std::uint8_t* b, std::size_t bytes)
{
    Unit ua, ub;
    for (std::size_t i = 0; i + sizeof(Unit) <= bytes; i += sizeof(Unit))
    {
        std::memcpy(&ua, a + i, sizeof(Unit));
        std::memcpy(&ub, b + i, sizeof(Unit));
        std::memcpy(a + i, &ub, sizeof(Unit));
        std::memcpy(b + i, &ua, sizeof(Unit));
    }
}
} // namespace

void ImageView::Init(std::int32_t w, std::int32_t h, std::int32_t rows, TextureFormat f,
                     void* pixels)
{
    width = w;
    height = h;
    rowBytes = rows;
    format = f;
    data = (pixels != nullptr && IsPixelAccessibleFormat(f) && w > 0 && h > 0)
               ? static_cast<std::uint8_t*>(pixels)
               : nullptr;
}

bool ImageView::IsValid() const
{
    return HasPixels(*this) && IsPixelAccessibleFormat(format);
}

ImageView ImageView::SubView(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
{
    ImageView view;
    view.format = format;
    if (data == nullptr)
        return view;
    const std::int32_t originX = std::clamp(x, 0, width);
    const std::int32_t originY = std::clamp(y, 0, height);
    view.width = std::max(0, int(std::min<std::int64_t>(std::int64_t(originX) + w, width)) - originX);
    view.height =
        std::max(0, int(std::min<std::int64_t>(std::int64_t(originY) + h, height)) - originY);
    view.rowBytes = rowBytes;
    view.data = data + std::int64_t(originY) * rowBytes +
                std::int64_t(originX) * GetPixelLayout(format).bytesPerPixel;
    return view;
}

void ImageView::BlitFrom(const ImageView& source, bool sRGB, int mode) const
{
    if (!HasPixels(*this) || !HasPixels(source))
        return;
    if (mode == kImageBlitFiltered)
        BlitFilteredImage(source, *this, sRGB);
    else if (mode >= kImageBlitCrop && mode <= kImageBlitBilinear)
        BlitImage(source, *this, mode);
}

void ImageView::BlitAt(std::int32_t x, std::int32_t y, const ImageView& source) const
{
    if (!HasPixels(*this) || !HasPixels(source))
        return;
    const std::int64_t left = std::max<std::int64_t>(0, x);
    const std::int64_t top = std::max<std::int64_t>(0, y);
    const std::int64_t right = std::min<std::int64_t>(width, std::int64_t(x) + source.width);
    const std::int64_t bottom = std::min<std::int64_t>(height, std::int64_t(y) + source.height);
    if (right <= left || bottom <= top)
        return;
    const int w = int(right - left), h = int(bottom - top);
    const ImageView to = SubView(int(left), int(top), w, h);
    const ImageView from = source.SubView(int(left - x), int(top - y), w, h);
    BlitImage(from, to, kImageBlitCrop);
}

void ImageView::Clear(std::uint32_t colour, std::uint32_t channels) const
{
    if (IsHalfOrFloatFormat(format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (!HasPixels(*this))
        return;
    const PixelLayout& layout = GetPixelLayout(format);
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF,
                        a = colour >> 24;
    const std::uint32_t value = PlaceByte(r, layout.red.mask) | PlaceByte(g, layout.green.mask) |
                                PlaceByte(b, layout.blue.mask) | PlaceByte(a, layout.alpha.mask);
    std::uint32_t mask = 0;
    if (channels & 1u)
        mask |= layout.red.mask | layout.green.mask | layout.blue.mask;
    if (channels & 2u)
        mask |= layout.alpha.mask;
    switch (layout.bytesPerPixel)
    {
    case 1: ClearRows<1>(*this, value, mask); break;
    case 2: ClearRows<2>(*this, value, mask); break;
    case 3: ClearRows<3>(*this, value, mask); break;
    case 4: ClearRows<4>(*this, value, mask); break;
    default: break;
    }
}

void ImageView::FlipVertical() const
{
    if (!HasPixels(*this))
        return;
    const PixelLayout& layout = GetPixelLayout(format);
    const std::size_t bytes = std::size_t(width) * std::size_t(layout.bytesPerPixel);
    for (int i = 0; i < height / 2; ++i)
    {
        std::uint8_t* a = Row(i);
        std::uint8_t* b = Row(height - 1 - i);
        if (layout.isHalf16)
            SwapRows<std::uint16_t>(a, b, bytes);
        else if (layout.isFloat32 || layout.bytesPerPixel == 4)
            SwapRows<std::uint32_t>(a, b, bytes);
        else if (layout.bytesPerPixel == 2)
            SwapRows<std::uint16_t>(a, b, bytes);
        else
            SwapRows<std::uint8_t>(a, b, bytes);
    }
}
