#pragma once

#include <cstdint>

// The graphics device's record of one render surface: a colour or depth buffer that rendering
// can target. textureId names its storage in the device's texture-id map, 0 when it has none
// (a depth surface of a back buffer without depth, for one).
struct RenderSurfaceBase
{
    std::int32_t textureId = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t samples = 1;
    std::int32_t format = 0;
    // 2: two-dimensional.
    std::int32_t dimension = 2;
    bool colorSurface = true;
    bool backBuffer = false;
};

// The format value of a surface without storage.
inline constexpr std::int32_t kRenderSurfaceFormatNone = 64;
