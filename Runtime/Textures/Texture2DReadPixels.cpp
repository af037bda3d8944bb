#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>

namespace
{
int ImageCountOf(const SharedTextureData* data)
{
    return data != nullptr ? data->ImageCount() : 0;
}

// The read rectangle after moving a negative source corner to 0 and cutting what reaches past
// the destination image.
struct ReadRect
{
    int sourceX, sourceY, width, height;
};

ReadRect ClipReadRect(int sourceX, int sourceY, int width, int height, int destinationX,
                      int destinationY, int imageWidth, int imageHeight)
{
    if (sourceX < 0)
    {
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0)
    {
        height += sourceY;
        sourceY = 0;
    }
    width = std::max(0, std::min(width, imageWidth - destinationX));
    height = std::max(0, std::min(height, imageHeight - destinationY));
    return {sourceX, sourceY, width, height};
}
} // namespace

void Texture2D::ReadPixels(int imageIndex, int sourceX, int sourceY, int width, int height,
                           int destinationX, int destinationY, bool flipVertically,
                           bool recalculateMipmaps)
{
    if (destinationX < 0 || destinationY < 0 || destinationX >= m_Width ||
        destinationY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width"
                                    : "Negative read pixels rectangle height",
                          GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame() && device.ActiveSurfaceIsBackBuffer())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while "
                          "not inside drawing frame.",
                          GetInstanceID());
    if (imageIndex < 0 || imageIndex >= ImageCountOf(m_ImageData))
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d",
                                       imageIndex, ImageCountOf(m_ImageData) - 1),
                          GetInstanceID());
        return;
    }
    if (!TextureFormatReadPixelsSupported(EffectiveFormat(), device.GetRenderer()))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be RGBA32, "
                          "ARGB32, RGB24, RGBAFloat or RGBAHalf",
                          GetInstanceID());
        return;
    }
    ImageView image;
    if (!GetImageReference(image, imageIndex, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    const ReadRect rect = ClipReadRect(sourceX, sourceY, width, height, destinationX,
                                       destinationY, image.width, image.height);
    device.ReadPixelsIntoImage(rect.sourceX, rect.sourceY, rect.width, rect.height, destinationX,
                               destinationY, image);
    if (flipVertically && rect.width > 0 && rect.height > 0)
        image.SubView(destinationX, destinationY, rect.width, rect.height).FlipVertical();
    if (recalculateMipmaps && ((m_StorageFlags & kStorageMipmaps) != 0 || HasMips()))
        RebuildMips();
}
