#pragma once

#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Texture.h"

#include <cstdint>

namespace VeltaEngine
{
// A volume texture of script code: its levels are written whole and uploaded with Apply.
class Texture3D : public Texture
{
    QUENIX_CLASS(Texture3D, Texture);

public:
    Texture3D() = default;

    // `new Texture3D(width, height, depth, format, mipmaps)`.
    static Quenix::Ref<Texture3D> Create(std::int32_t width, std::int32_t height, std::int32_t depth,
                                         TextureFormat format, bool mipmaps);

    void SetPixels(const Quenix::Array<Color>& colors) { SetPixels(colors, 0); }
    void SetPixels(const Quenix::Array<Color>& colors, std::int32_t mipLevel);
    void Apply() { Apply(true, false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
};
} // namespace VeltaEngine
