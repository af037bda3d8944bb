#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelAccess.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureFormat.h"

#include <algorithm>

namespace
{
int ImageCountOf(const SharedTextureData* data)
{
    return data != nullptr ? data->ImageCount() : 0;
}

// The texels of one level of one image: start, width and height.
struct LevelTexels
{
    std::uint8_t* data;
    int width;
    int height;
};

LevelTexels LevelOf(SharedTextureData& data, int image, int mip)
{
    return {data.Data() + std::int64_t(image) * data.ImageSize() +
                TextureFormatImageSizeMips(data.Width(), data.Height(), data.Format(), mip),
            std::max(data.Width() >> mip, 1), std::max(data.Height() >> mip, 1)};
}
} // namespace

bool Texture2D::CheckPixelAccess()
{
    if (m_ImageData != nullptr && m_ImageData->Width() != 0 && m_ImageData->Height() != 0 &&
        m_ImageData->DataSize() != 0)
        return true;
    if (m_ReportedNoAccess)
        return false;
    m_ReportedNoAccess = true;
    if (m_ImageData != nullptr && m_ImageData->DataSize() == 0 && m_ImageData->Width() != 0 &&
        m_ImageData->Height() != 0)
        ErrorStringObject(FormatString("Texture '%s' has no data", GetName()), GetInstanceID());
    else if (m_ImageData != nullptr)
        ErrorStringObject(FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                                       m_ImageData->Width(), m_ImageData->Height()),
                          GetInstanceID());
    else if (m_IsReadable)
        ErrorStringObject(FormatString("Texture '%s' has no data", GetName()), GetInstanceID());
    else
        ErrorStringObject(FormatString("Texture '%s' is not readable, the texture memory can not be "
                                       "accessed from scripts. You can make the texture readable "
                                       "in the Texture Import Settings.",
                                       GetName()),
                          GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBA& color)
{
    if (!CheckPixelAccess())
        return;
    if (imageIndex < 0 || imageIndex >= ImageCountOf(m_ImageData))
    {
        ErrorStringObject(FormatString("SetPixel called on an undefined image (valid values are 0 - %d",
                                       ImageCountOf(m_ImageData) - 1),
                          GetInstanceID());
        return;
    }
    ImageView view;
    if (!GetImageReference(view, imageIndex, 0))
    {
        ErrorStringObject(TextureFormatIsCompressed(EffectiveFormat())
                              ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, "
                                "Alpha8 or one of float formats"
                              : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    view.SetPixel(x, y, m_TextureSettings.m_WrapMode, color);
}

ColorRGBA Texture2D::GetPixelBilinear(int imageIndex, float u, float v)
{
    const ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckPixelAccess())
        return white;
    if (imageIndex < 0 || imageIndex >= ImageCountOf(m_ImageData))
    {
        ErrorStringObject(FormatString("GetPixelBilinear called on an undefined image (valid values "
                                       "are 0 - %d",
                                       ImageCountOf(m_ImageData) - 1),
                          GetInstanceID());
        return white;
    }
    const LevelTexels level = LevelOf(*m_ImageData, imageIndex, 0);
    return GetPixelBilinearFromImageData(level.data, level.width, level.height,
                                         m_ImageData->Format(), m_TextureSettings.m_WrapMode, u, v);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount,
                          const ColorRGBA* colors, int mipLevel, int imageIndex)
{
    if (width == 0 || height == 0 || !CheckPixelAccess())
        return;
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (imageIndex < 0 || imageIndex >= ImageCountOf(m_ImageData))
    {
        ErrorStringObject(FormatString("SetPixels called on an undefined image (valid values are 0 - %d",
                                       ImageCountOf(m_ImageData) - 1),
                          GetInstanceID());
        return;
    }
    UnshareImageData();
    const LevelTexels level = LevelOf(*m_ImageData, imageIndex, mipLevel);
    SetPixelsToImageData(level.data, level.width, level.height, m_ImageData->Format(), x, y, width,
                         height, colorCount, colors);
}

// The level a rectangle read takes its texels from, after the access, mip and image checks;
// false (reported) when one fails.
bool Texture2D::LevelForRead(int mipLevel, int imageIndex, LevelTexelsView& level)
{
    if (!CheckPixelAccess())
        return false;
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= ImageCountOf(m_ImageData))
    {
        ErrorStringObject(FormatString("GetPixels called on an undefined image (valid values are 0 - %d",
                                       ImageCountOf(m_ImageData) - 1),
                          GetInstanceID());
        return false;
    }
    const LevelTexels texels = LevelOf(*m_ImageData, imageIndex, mipLevel);
    level = {texels.data, texels.width, texels.height, m_ImageData->Format()};
    return true;
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA* colors,
                          int imageIndex)
{
    if (width == 0 || height == 0)
        return true;
    LevelTexelsView level;
    return LevelForRead(mipLevel, imageIndex, level) &&
           GetPixelsFromImageData(level.data, level.width, level.height, level.format, x, y, width,
                                  height, colors);
}

bool Texture2D::GetPixelsBlock32(int x, int y, int width, int height, int mipLevel,
                                 ColorRGBA32* colors, int imageIndex)
{
    if (width == 0 || height == 0)
        return true;
    LevelTexelsView level;
    return LevelForRead(mipLevel, imageIndex, level) &&
           GetPixels32FromImageData(level.data, level.width, level.height, level.format, x, y,
                                    width, height, colors);
}

bool Texture2D::EncodeTo(dynamic_array<std::uint8_t>& output, int kind, int qualityOrFlags)
{
    const std::int32_t format = EffectiveFormat();
    if (TextureFormatIsCompressed(format))
    {
        ErrorStringObject("Unsupported texture format - Texture2D::EncodeTo functions do not "
                          "support compressed texture formats.",
                          GetInstanceID());
        return false;
    }
    ImageView view;
    if (!GetImageReference(view, 0, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    bool encoded = false;
    const char* kindName = kind == 1 ? "JPG" : (kind == 2 ? "EXR" : "PNG");
    if (kind == 1)
        encoded = EncodeImageToJpeg(view, output, qualityOrFlags);
    else if (kind == 2)
    {
        const bool hdr = format == 6 || (format >= 15 && format <= 20) || format == 22 ||
                         format == 23;
        if (!hdr)
        {
            ErrorStringObject("Unsupported texture format - Texture2D::EncodeToEXR needs an "
                              "uncompressed HDR texture format.",
                              GetInstanceID());
            return false;
        }
        encoded = EncodeImageToExr(view, output, std::uint32_t(qualityOrFlags));
    }
    else
        encoded = EncodeImageToPng(view, output);
    if (!encoded)
        ErrorString(FormatString("Failed to encode to %s", kindName));
    return encoded;
}
