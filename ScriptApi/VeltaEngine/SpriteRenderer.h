#pragma once

#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Renderer.h"

namespace VeltaEngine
{
class Sprite;

// The renderer that draws one sprite on its game object, with a tint.
class SpriteRenderer : public Renderer
{
    QUENIX_CLASS(SpriteRenderer, Renderer);

public:
    SpriteRenderer() = default;

    Quenix::Ref<Sprite> get_sprite();
    void set_sprite(const Quenix::Ref<Sprite>& value);
    Color get_color();
    void set_color(const Color& value);
};
} // namespace VeltaEngine
