#include "Runtime/Textures/Image/LoadImageIntoTexture.h"

#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <limits>

namespace
{
bool IsDxtFormat(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// Bytes of an RGBA32 image with all its levels when mips is set; 0 on overflow.
std::size_t ScratchBytes(int width, int height, bool mips)
{
    std::uint64_t total = 0;
    for (int level = 0;; ++level)
    {
        const std::uint64_t w = std::uint64_t(std::max(1, width >> level));
        const std::uint64_t h = std::uint64_t(std::max(1, height >> level));
        total += w * 4 * h;
        if (total > std::numeric_limits<std::uint32_t>::max())
            return 0;
        if (!mips || (w == 1 && h == 1))
            break;
    }
    return std::size_t(total);
}

template <class Decoder>
bool DecodeIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                       TextureFormat format, dynamic_array<std::uint8_t>& scratch)
{
    Decoder decoder;
    decoder.UseMemory(data, size);
    decoder.ReadHeader();
    if (decoder.failed)
        return false;
    ImageView view;
    if (!PrepareTextureForDecodedImage(texture, compress ? kTexFormatDXT5 : format, int(decoder.width),
                                       int(decoder.height), compress, view, scratch))
        return false;
    decoder.Decode(view.data, std::size_t(view.rowBytes), true, view.format);
    if (decoder.failed)
    {
        scratch.Clear();
        return false;
    }
    return true;
}
} // namespace

bool PrepareTextureForDecodedImage(Texture2D& texture, TextureFormat format, int width, int height,
                                   bool compress, ImageView& view,
                                   dynamic_array<std::uint8_t>& scratch)
{
    const bool mips = (texture.StorageFlags() & Texture2D::kStorageMipmaps) != 0 || texture.HasMips();
    const SharedTextureData* current = texture.GetImageData();
    const bool sameSize = current != nullptr && current->Width() == width && current->Height() == height;
    if (!sameSize || current->Format() != format)
    {
        const std::uint32_t flags = (mips ? Texture2D::kStorageMipmaps : 0u) | Texture2D::kStorageDontFill;
        if (!texture.InitStorage(width, height, format, flags, 1, -1))
            return false;
    }
    if (!compress)
        return texture.GetImageReference(view, 0, 0);
    const std::size_t bytes = ScratchBytes(width, height, mips);
    if (bytes == 0)
        return false;
    scratch.Resize(bytes);
    view.Init(width, height, width * 4, kTexFormatRGBA32, scratch.data());
    return true;
}

bool DecodePngIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                          TextureFormat format, dynamic_array<std::uint8_t>& scratch)
{
    return DecodeIntoTexture<PngDecoder>(texture, data, size, compress, format, scratch);
}

bool DecodeJpegIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                           TextureFormat format, dynamic_array<std::uint8_t>& scratch)
{
    return DecodeIntoTexture<JpegDecoder>(texture, data, size, compress, format, scratch);
}

bool DecodeImageIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                            bool makeNonReadable)
{
    texture.UnshareImageData();
    const bool useCompression = compress && GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5];
    dynamic_array<std::uint8_t> scratch;
    bool decoded = false;
    if (data != nullptr && size != 0)
    {
        const std::uint8_t first = *static_cast<const std::uint8_t*>(data);
        if (first == 0xFF)
            decoded = DecodeJpegIntoTexture(texture, data, size, useCompression, kTexFormatRGB24, scratch);
        else if (first == 0x89)
            decoded = DecodePngIntoTexture(texture, data, size, useCompression, kTexFormatARGB32, scratch);
    }
    if (!decoded)
    {
        if (!texture.InitStorage(kPlaceholderImageSide, kPlaceholderImageSide, kTexFormatRGB24, 0, 1, -1))
            return false;
        ImageView view;
        if (!texture.GetImageReference(view, 0, 0))
            return false;
        std::memcpy(view.data, GetPlaceholderImagePixels(), kPlaceholderImageSide * kPlaceholderImageSide * 3);
    }
    if (IsDxtFormat(texture.TextureFormat()))
        return false;
    scratch.Clear();
    if (makeNonReadable)
        texture.SetIsReadable(false);
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                          bool makeNonReadable)
{
    if (!DecodeImageIntoTexture(texture, data, size, compress, makeNonReadable))
        return false;
    texture.ApplyAndUpload();
    return true;
}
