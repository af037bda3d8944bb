#include "ScriptApi/VeltaEngine/SpriteRenderer.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Sprite.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;
} // namespace

Ref<Sprite> SpriteRenderer::get_sprite()
{
    const ObjectResult sprite =
        InternalCall<"VeltaEngine.SpriteRenderer::GetSprite_INTERNAL()", ObjectResult(Self)>::Invoke(this);
    return Ref<Sprite>(static_cast<Sprite*>(sprite.Get()));
}

void SpriteRenderer::set_sprite(const Ref<Sprite>& value)
{
    InternalCall<"VeltaEngine.SpriteRenderer::SetSprite_INTERNAL(VeltaEngine.Sprite)", void(Self, Self)>::Invoke(
        this, value.Get());
}

Color SpriteRenderer::get_color()
{
    return InternalCall<"VeltaEngine.SpriteRenderer::INTERNAL_get_color(VeltaEngine.Color&)",
                        void(Self, Color*)>::Get(this);
}

void SpriteRenderer::set_color(const Color& value)
{
    InternalCall<"VeltaEngine.SpriteRenderer::INTERNAL_set_color(VeltaEngine.Color&)", void(Self, Color*)>::Set(
        this, value);
}

const Quenix::ClassInfo& SpriteRenderer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<SpriteRenderer>("VeltaEngine", "SpriteRenderer");
    return info;
}
} // namespace VeltaEngine
