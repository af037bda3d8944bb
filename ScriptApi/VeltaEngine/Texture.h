#pragma once

#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
// Engine texture format codes (4 is RGBA32, the default of new 2D textures).
// A face of a cube map; Unknown (-1) where a target is not a cube map face.
enum class CubemapFace : std::int32_t
{
    Unknown = -1,
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5,
};

enum class TextureFormat : std::int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT3 = 11,
    DXT5 = 12,
    RGBAHalf = 17,
    RGBAFloat = 20,
    BGRA32 = 14,
};

enum class FilterMode : std::int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : std::int32_t
{
    Repeat = 0,
    Clamp = 1,
};

// The common base of the texture handles: size and sampling state. Constructing one creates no
// engine texture; the derived classes' creating factories do.
class Texture : public Object
{
    QUENIX_CLASS(Texture, Object);

public:
    Texture() = default;

    virtual std::int32_t get_width();
    virtual std::int32_t get_height();
    // A texture is not resized through its size: both raise System.Exception.
    virtual void set_width(std::int32_t value);
    virtual void set_height(std::int32_t value);

    void set_filterMode(FilterMode value);
    void set_anisoLevel(std::int32_t value);
    TextureWrapMode get_wrapMode();
    void set_wrapMode(TextureWrapMode value);
    Vector2 get_texelSize();

    // The extent of mip level `mip` of an extent: shifted right (count modulo 32), at least 1.
    static std::int32_t MipExtent(std::int32_t extent, std::int32_t mip);
};
} // namespace VeltaEngine
