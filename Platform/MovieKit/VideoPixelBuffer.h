#pragma once

#include <cstdint>
#include <vector>

// A decoded video picture in CPU memory: rows of 32-bit texels with the bytes blue, green, red
// and alpha, top row first, no padding between rows. Empty (0 x 0) before the first picture.
struct VideoPixelBuffer
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;

    std::size_t RowBytes() const { return std::size_t(width) * 4; }
};
