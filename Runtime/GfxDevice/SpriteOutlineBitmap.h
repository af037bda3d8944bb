#pragma once

#include "Runtime/Objects/LabelledBitArray.h"

#include <cstdint>

// The corner grid that the sprite outline tracer walks: one bit per pixel corner, set around
// every opaque pixel. Built from 4-byte pixels (alpha in the fourth byte), optionally after
// growing the opaque area by a city-block radius.
class SpriteOutlineBitmap
{
public:
    // pixels: width x height pixels, row-major. A pixel is opaque when its alpha is strictly
    // above the threshold. Afterwards width and height count corners: one more than given.
    SpriteOutlineBitmap(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                        std::uint8_t alphaThreshold, std::uint32_t dilationRadius);

    std::int32_t Width() const { return m_Width; }
    std::int32_t Height() const { return m_Height; }
    bool CornerSet(std::int32_t x, std::int32_t y) const;
    const LabelledBitArray& Corners() const { return m_Corners; }

    // Sets every pixel bit within the radius of a set one, on a grid of the bitmap's current
    // width and height. False, with the bits unchanged, for an empty grid or when the distance
    // buffer cannot be had.
    bool Dilate(std::uint32_t radius, LabelledBitArray& pixelBits) const;
    // Each pixel's city-block distance to the nearest set pixel, width + height where there is
    // none, in two passes over the grid. False when distances is null.
    bool DistanceTransform(std::uint32_t* distances, const LabelledBitArray& pixelBits) const;

private:
    std::int32_t m_Width;
    std::int32_t m_Height;
    LabelledBitArray m_Corners;
};
