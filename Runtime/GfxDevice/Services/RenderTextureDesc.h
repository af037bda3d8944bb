#pragma once

#include <cstdint>

// The description of a render texture, by which the temporary pool matches requests.
struct RenderTextureDesc
{
    enum Flags : std::uint32_t
    {
        kMipMaps = 0x01,
        kPoolRequest = 0x02,
        kSRGB = 0x04,
        kPassThrough10 = 0x10,
        kScriptRequested = 0x20,
        kPassThrough40 = 0x40,
        kPoolRequestHigh = 0x80,
        kFurther100 = 0x100,
        kFurther200 = 0x200,
    };
    // Colour format markers for the device's default and default HDR formats.
    static constexpr std::int32_t kDefaultColorFormat = 7;
    static constexpr std::int32_t kDefaultHdrColorFormat = 9;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t antiAliasing = 1;
    std::int32_t volumeDepth = 1;
    std::int32_t colorFormat = kDefaultColorFormat;
    // 0 none, 1 16-bit, 2 24-bit with stencil.
    std::int32_t depthFormat = 0;
    // 2 two-dimensional, 4 cube map, 5 two-dimensional array.
    std::int32_t dimension = 2;
    std::int32_t samplingMode = 2;
    std::int32_t vrUsage = 0;
    std::uint32_t flags = 0;

    // Equal in everything a pooled texture must match: not the sampling mode, and of the flags
    // only sRGB, 0x10, 0x40 and 0x100.
    bool MatchesForReuse(const RenderTextureDesc& other) const;
};
static_assert(sizeof(RenderTextureDesc) == 40);
