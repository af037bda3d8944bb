#pragma once

#include "Runtime/Textures/ImageView.h"

// An image that owns its pixels: rows packed (row bytes = width x bytes per pixel), 16 zeroed
// bytes after the last pixel so that row functions may read one pixel past a row's end.
class OwnedImage : public ImageView
{
public:
    OwnedImage() = default;
    OwnedImage(std::int32_t w, std::int32_t h, TextureFormat f) { Allocate(w, h, f); }
    ~OwnedImage();
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;

    // Sets every field; allocates (contents undefined) for pixel-accessible formats and
    // positive sizes, else leaves no pixels.
    void Allocate(std::int32_t w, std::int32_t h, TextureFormat f);
    // Adopts the new size and format, keeping the old block when it is large enough (or, with
    // exactSize, exactly as large). The contents are undefined afterwards.
    void Resize(std::int32_t w, std::int32_t h, TextureFormat f, bool exactSize);
    // A copy of the source in its size and format.
    void AssignFrom(const ImageView& source, bool exactSize);
    // Reallocates in the new size and format and blits the old contents in with mode.
    void Reformat(std::int32_t w, std::int32_t h, TextureFormat f, int mode);

private:
    void Release();
};
