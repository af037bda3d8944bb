#include "ScriptApi/VeltaEngine/Sprite.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;

Ref<Texture2D> AsTexture(const ObjectResult& result)
{
    return Ref<Texture2D>(static_cast<Texture2D*>(result.Get()));
}
} // namespace

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot,
                           float pixelsPerUnit)
{
    Rect localRect = rect;
    Vector2 localPivot = pivot;
    Vector4 border(0.0f, 0.0f, 0.0f, 0.0f);
    const ObjectResult sprite =
        InternalCall<"VeltaEngine.Sprite::INTERNAL_CALL_Create(VeltaEngine.Texture2D,VeltaEngine.Rect&,"
                     "VeltaEngine.Vector2&,System.Single,System.UInt32,VeltaEngine.SpriteMeshType,"
                     "VeltaEngine.Vector4&)",
                     ObjectResult(Self, Rect*, Vector2*, float, std::uint32_t, std::int32_t, Vector4*)>::
            Invoke(texture.Get(), &localRect, &localPivot, pixelsPerUnit, 0u,
                   static_cast<std::int32_t>(SpriteMeshType::Tight), &border);
    return Ref<Sprite>(static_cast<Sprite*>(sprite.Get()));
}

Rect Sprite::get_rect()
{
    return InternalCall<"VeltaEngine.Sprite::INTERNAL_get_rect(VeltaEngine.Rect&)", void(Self, Rect*)>::Get(this);
}

Rect Sprite::get_textureRect()
{
    return InternalCall<"VeltaEngine.Sprite::INTERNAL_get_textureRect(VeltaEngine.Rect&)",
                        void(Self, Rect*)>::Get(this);
}

Vector2 Sprite::get_textureRectOffset()
{
    return InternalCall<"VeltaEngine.Sprite::Internal_GetTextureRectOffset(VeltaEngine.Sprite,VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::InvokeReturningValue(this);
}

Vector4 Sprite::get_border()
{
    return InternalCall<"VeltaEngine.Sprite::INTERNAL_get_border(VeltaEngine.Vector4&)",
                        void(Self, Vector4*)>::Get(this);
}

float Sprite::get_pixelsPerUnit()
{
    return InternalCall<"VeltaEngine.Sprite::get_pixelsPerUnit()", float(Self)>::Invoke(this);
}

Ref<Texture2D> Sprite::get_texture()
{
    return AsTexture(InternalCall<"VeltaEngine.Sprite::get_texture()", ObjectResult(Self)>::Invoke(this));
}

Ref<Texture2D> Sprite::get_associatedAlphaSplitTexture()
{
    return AsTexture(
        InternalCall<"VeltaEngine.Sprite::get_associatedAlphaSplitTexture()", ObjectResult(Self)>::Invoke(this));
}

bool Sprite::get_packed()
{
    return InternalCall<"VeltaEngine.Sprite::get_packed()", bool(Self)>::Invoke(this);
}

std::int32_t SortingLayer::GetLayerValueFromID(std::int32_t id)
{
    return InternalCall<"VeltaEngine.SortingLayer::GetLayerValueFromID(System.Int32)",
                        std::int32_t(std::int32_t)>::Invoke(id);
}

const Quenix::ClassInfo& Sprite::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Sprite>("VeltaEngine", "Sprite");
    return info;
}

const Quenix::ClassInfo& SortingLayer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<SortingLayer>("VeltaEngine", "SortingLayer");
    return info;
}
} // namespace VeltaEngine
