#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

struct ColorRGBA;

// How BlitFrom fits a source into a destination of another size.
enum ImageBlitMode : int
{
    kImageBlitCrop = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
    kImageBlitFiltered = 3,
};

// A non-owning description of one image: its format, size, the distance between its rows and
// its pixels. Row y starts y x rowBytes after `data`; `data` is null for formats without pixel
// access and for empty sizes.
class ImageView
{
public:
    TextureFormat format = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rowBytes = 0;
    std::uint8_t* data = nullptr;

    // Keeps `pixels` only for a pixel-accessible format and positive sizes.
    void Init(std::int32_t w, std::int32_t h, std::int32_t rows, TextureFormat f, void* pixels);

    bool IsValid() const;
    std::uint8_t* Row(std::int32_t y) const { return data + std::int64_t(y) * rowBytes; }

    // The rectangle (x, y, w, h) clipped to this image, sharing its pixels.
    ImageView SubView(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const;

    // Copies the source into this image: converts formats and, by mode, crops at (0, 0) or
    // scales. sRGB matters to the filtered mode only.
    void BlitFrom(const ImageView& source, bool sRGB = false, int mode = kImageBlitCrop) const;
    void BlitFromDefault(const ImageView& source, int mode) const { BlitFrom(source, false, mode); }
    // Places the source's pixel (0, 0) at (x, y) and copies the overlap, converting formats.
    void BlitAt(std::int32_t x, std::int32_t y, const ImageView& source) const;

    // colour is a packed ColorRGBA32 (r in bits 0-7 ... a in bits 24-31); channels bit 0
    // writes red, green and blue, bit 1 alpha.
    void Clear(std::uint32_t colour, std::uint32_t channels) const;
    void FlipVertical() const;

    // Single pixels: SetPixel wraps (wrap 0) or clamps the coordinates; GetPixel reads as is.
    void SetPixel(std::int32_t x, std::int32_t y, int clamp, const ColorRGBA& colour) const;
    ColorRGBA GetPixel(std::int32_t x, std::int32_t y) const;
};
