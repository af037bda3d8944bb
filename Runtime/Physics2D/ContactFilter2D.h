#pragma once

#include <cstdint>

// The query filter script code passes by reference; its layout is fixed (28 bytes).
struct ContactFilter2D
{
    std::uint8_t includeTriggers = 0;
    std::uint8_t filterLayers = 0;
    std::uint8_t filterDepth = 0;
    std::uint8_t depthOutside = 0;
    std::uint8_t filterNormalAngle = 0;
    std::uint8_t normalAngleOutside = 0;
    std::uint8_t padding[2] = {0, 0};
    std::uint32_t layers = 0xFFFFFFFFu;
    float depthMin = 0;
    float depthMax = 0;
    float normalAngleMin = 0;
    float normalAngleMax = 0;

    // Infinite depth bounds become the float range, reversed ranges are swapped and the angles
    // are kept within [0, 359.9999].
    void Normalize();
};
static_assert(sizeof(ContactFilter2D) == 28, "the script side reads this layout");
