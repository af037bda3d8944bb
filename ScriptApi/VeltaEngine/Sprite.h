#pragma once

#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <cstdint>

namespace VeltaEngine
{
class Texture2D;

// How a sprite's mesh follows its pixels: a quad over the rectangle, or a tight outline.
enum class SpriteMeshType : std::int32_t
{
    FullRect = 0,
    Tight = 1,
};

// The script-side handle of an engine sprite: a rectangle of a texture with a pivot, a scale
// and a nine-slice border. Every member reaches the engine sprite; a null or destroyed sprite
// raises NullReferenceException there.
class Sprite : public Object
{
    QUENIX_CLASS(Sprite, Object);

public:
    Sprite() = default;

    // A new sprite over `rect` of the texture (in pixels), without extrusion or border and with
    // a tight mesh. Null for a null or destroyed texture; a rectangle outside the texture or a
    // scale that is not positive raises ArgumentException.
    static Quenix::Ref<Sprite> Create(const Quenix::Ref<Texture2D>& texture, const Rect& rect,
                                      const Vector2& pivot, float pixelsPerUnit);

    Rect get_rect();
    // Where the sprite's pixels lie in its (possibly packed) texture; a tightly packed sprite
    // raises VeltaException.
    Rect get_textureRect();
    Vector2 get_textureRectOffset();
    // Left, bottom, right, top, in pixels.
    Vector4 get_border();
    float get_pixelsPerUnit();
    Quenix::Ref<Texture2D> get_texture();
    Quenix::Ref<Texture2D> get_associatedAlphaSplitTexture();
    bool get_packed();
};

// The order value of a sorting layer, by the layer's unique id.
class SortingLayer : public Quenix::Object
{
    QUENIX_CLASS(SortingLayer, Quenix::Object);

public:
    static std::int32_t GetLayerValueFromID(std::int32_t id);
};
} // namespace VeltaEngine
