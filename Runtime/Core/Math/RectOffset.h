#pragma once

#include <cstdint>

// Distances in pixels inward from each edge of a rectangle (borders, margins, padding).
struct RectOffset
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;

    bool operator==(const RectOffset& other) const
    {
        return left == other.left && right == other.right && top == other.top &&
               bottom == other.bottom;
    }
    bool operator!=(const RectOffset& other) const { return !(*this == other); }
};
