#pragma once

#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Texture.h"

#include <cstdint>

namespace VeltaEngine
{
// A 2D texture of script code: created with its pixels allocated, read and written through its
// script-readable copy, uploaded with Apply. Pixel access on a texture without that copy
// raises VeltaException; creation with invalid parameters raises it too and binds nothing.
class Texture2D : public Texture
{
    QUENIX_CLASS(Texture2D, Texture);

public:
    Texture2D() = default;

    // `new Texture2D(width, height)`: RGBA32 with mip levels, not linear.
    static Quenix::Ref<Texture2D> Create(std::int32_t width, std::int32_t height)
    {
        return Create(width, height, TextureFormat::RGBA32, true, false);
    }
    static Quenix::Ref<Texture2D> Create(std::int32_t width, std::int32_t height, TextureFormat format,
                                         bool mipmaps)
    {
        return Create(width, height, format, mipmaps, false);
    }
    static Quenix::Ref<Texture2D> Create(std::int32_t width, std::int32_t height, TextureFormat format,
                                         bool mipmaps, bool linear);
    static void Internal_Create(Texture2D* self, std::int32_t width, std::int32_t height,
                                TextureFormat format, bool mipmaps, bool linear, void* nativeTexture);

    static Quenix::Ref<Texture2D> get_whiteTexture();

    void SetPixel(std::int32_t x, std::int32_t y, const Color& color);
    Color GetPixelBilinear(float u, float v);
    // The whole mip level: its size follows from the texture's (virtual) width and height.
    void SetPixels(const Quenix::Array<Color>& colors) { SetPixels(colors, 0); }
    void SetPixels(const Quenix::Array<Color>& colors, std::int32_t mipLevel);
    void SetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth, std::int32_t blockHeight,
                   const Quenix::Array<Color>& colors, std::int32_t mipLevel);
    Quenix::Array<Color> GetPixels() { return GetPixels(0); }
    Quenix::Array<Color> GetPixels(std::int32_t mipLevel);
    Quenix::Array<Color> GetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth,
                                   std::int32_t blockHeight)
    {
        return GetPixels(x, y, blockWidth, blockHeight, 0);
    }
    Quenix::Array<Color> GetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth,
                                   std::int32_t blockHeight, std::int32_t mipLevel);

    // The whole mip level as packed colours, one per texel, through the float forms; an array of
    // another length changes nothing, a null one raises NullReferenceException.
    void SetPixels32(const Quenix::Array<Color32>& colors) { SetPixels32(colors, 0); }
    void SetPixels32(const Quenix::Array<Color32>& colors, std::int32_t mipLevel);
    Quenix::Array<Color32> GetPixels32() { return GetPixels32(0); }
    Quenix::Array<Color32> GetPixels32(std::int32_t mipLevel);

    // PNG or JPEG data; the texture takes the image's size.
    bool LoadImage(const Quenix::Array<std::uint8_t>& data) { return LoadImage(data, false); }
    bool LoadImage(const Quenix::Array<std::uint8_t>& data, bool markNonReadable);
    void Apply() { Apply(true, false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Null when the texture cannot be encoded.
    Quenix::Array<std::uint8_t> EncodeToPNG();
};
} // namespace VeltaEngine
