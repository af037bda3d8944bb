#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

// A non-owning description of one image: its format, size, the distance between its rows and
// its pixels.
class ImageView
{
public:
    TextureFormat format = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rowBytes = 0;
    std::uint8_t* pixels = nullptr;

    void Init(std::int32_t w, std::int32_t h, std::int32_t rows, TextureFormat f, void* data)
    {
        width = w;
        height = h;
        rowBytes = rows;
        format = f;
        pixels = static_cast<std::uint8_t*>(data);
    }

    // Copies the source's pixels into this image at (0, 0), converting the format, over the
    // rows and columns both have (mode 0, crop; no scaling). Nothing when either has no
    // pixels or no converter exists for the pair.
    void BlitFrom(const ImageView& source) const;
};
