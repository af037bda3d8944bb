#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

namespace
{
template <class Unit, class Callback>
void VisitPixels(Texture2D& texture, const Callback& callback)
{
    const int width = texture.Width(), height = texture.Height();
    texture.UnshareImageData();
    SharedTextureData* data = texture.GetImageData();
    if (data == nullptr || data->DataSize() == 0 || width <= 0 || height <= 0)
        return;
    const std::size_t step = std::size_t(TextureFormatBytesPerPixel(data->Format())) / sizeof(Unit);
    // Never past level 0 of the data, whatever the texture's size says.
    if (std::size_t(width) * std::size_t(height) * step * sizeof(Unit) > data->DataSize())
        return;
    Unit* pixel = reinterpret_cast<Unit*>(data->Data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += step)
            callback.function(texture, pixel, x, y, width, height);
}
} // namespace

void Texture2D::ForEachPixel(const PixelCallback& callback)
{
    VisitPixels<std::uint8_t>(*this, callback);
}

void Texture2D::ForEachPixel16(const PixelCallback16& callback)
{
    VisitPixels<std::uint16_t>(*this, callback);
}
