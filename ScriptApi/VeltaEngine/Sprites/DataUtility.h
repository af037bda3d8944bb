#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

namespace VeltaEngine
{
class Sprite;

namespace Sprites
{
// The per-sprite texture-coordinate data the canvas UI builds its quads from.
class DataUtility : public Quenix::Object
{
    QUENIX_CLASS(DataUtility, Quenix::Object);

public:
    // Texture coordinates inside the border and of the whole sprite; (0, 0, 1, 1) when the
    // sprite's texture does not resolve.
    static Vector4 GetInnerUV(const Quenix::Ref<Sprite>& sprite);
    static Vector4 GetOuterUV(const Quenix::Ref<Sprite>& sprite);
    // The transparent padding trimmed from each side.
    static Vector4 GetPadding(const Quenix::Ref<Sprite>& sprite);
    // The smallest size at which the border still fits.
    static Vector2 GetMinSize(const Quenix::Ref<Sprite>& sprite);
};
} // namespace Sprites
} // namespace VeltaEngine
