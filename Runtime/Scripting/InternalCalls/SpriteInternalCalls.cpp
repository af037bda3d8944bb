#include "Runtime/Scripting/InternalCalls/SpriteInternalCalls.h"

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/SpriteRendererInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Textures/Texture2D.h"

// The Sprite family. The SpriteRenderer calls of the family come with the sprite renderer.
namespace
{
template <class T>
T* NativeOrNull(const ScriptingObject* object)
{
    Object* native = ManagedObjectNativePointer(object);
    return native != nullptr && native->IsDerivedFrom(T::s_TypeRecord) ? static_cast<T*>(native)
                                                                        : nullptr;
}

Sprite& UnwrapSprite(const ScriptingObject* self)
{
    Sprite* sprite = NativeOrNull<Sprite>(self);
    if (sprite == nullptr)
        ThrowNullReferenceException();
    return *sprite;
}

// Tight packing leaves the texture rectangle meaningless.
void RequireRectanglePacked(const Sprite& sprite, const char* message)
{
    if (sprite.GetRenderData().IsTightlyPacked())
        RaiseEngineException("%s", message);
}
} // namespace

ScriptingObjectPtr Sprite_INTERNAL_CALL_Create(ScriptingObject* texture, const Rectf* rect,
                                               const Vector2f* pivot, float pixelsPerUnit,
                                               std::uint32_t extrude, std::int32_t meshType,
                                               const Vector4f* border)
{
    Texture2D* native = NativeOrNull<Texture2D>(texture);
    if (native == nullptr)
        return nullptr;
    if (rect->x + rect->width > float(native->DataWidth()) ||
        rect->y + rect->height > float(native->DataHeight()))
        RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.",
                               rect->x, rect->y, rect->width, rect->height, native->DataWidth(),
                               native->DataHeight());
    if (!(pixelsPerUnit > 0.0f))
        RaiseArgumentException("PixelToUnits must be set to a positive non-zero value.");
    Object* object = ProduceObject(Sprite::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    Sprite* sprite = static_cast<Sprite*>(object);
    sprite->ResetToDefaults();
    sprite->ActivateAfterLoad(kAwakeAddedOrCloned);
    sprite->Initialize(native, *rect, *pivot, extrude, meshType, *border, false, pixelsPerUnit,
                       -1.0f, nullptr);
    sprite->ActivateAfterLoad(kAwakeAddedOrCloned);
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(sprite));
}

void Sprite_INTERNAL_get_rect(ScriptingObject* self, Rectf* out)
{
    *out = UnwrapSprite(self).GetRect();
}

float Sprite_get_pixelsPerUnit(ScriptingObject* self)
{
    return UnwrapSprite(self).GetPixelsPerUnit();
}

ScriptingObjectPtr Sprite_get_texture(ScriptingObject* self)
{
    Texture2D* texture = UnwrapSprite(self).GetRenderData().texture;
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(texture));
}

ScriptingObjectPtr Sprite_get_associatedAlphaSplitTexture(ScriptingObject* self)
{
    Texture2D* texture = UnwrapSprite(self).GetRenderData().alphaTexture;
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(texture));
}

void Sprite_INTERNAL_get_textureRect(ScriptingObject* self, Rectf* out)
{
    const Sprite& sprite = UnwrapSprite(self);
    RequireRectanglePacked(sprite, "Sprite is not rectangle-packed. TextureRect is invalid.");
    *out = sprite.GetRenderData().textureRect;
}

bool Sprite_get_packed(ScriptingObject* self)
{
    return (UnwrapSprite(self).GetRenderData().settingsRaw & kSpritePackedBit) != 0;
}

void Sprite_Internal_GetTextureRectOffset(ScriptingObject* sprite, Vector2f* out)
{
    const Sprite& native = UnwrapSprite(sprite);
    RequireRectanglePacked(native, "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    *out = native.GetRenderData().textureRectOffset;
}

void Sprite_INTERNAL_get_border(ScriptingObject* self, Vector4f* out)
{
    *out = UnwrapSprite(self).GetBorder();
}

void DataUtility_INTERNAL_CALL_GetInnerUV(ScriptingObject* sprite, Vector4f* out)
{
    *out = UnwrapSprite(sprite).GetInnerUV();
}

void DataUtility_INTERNAL_CALL_GetOuterUV(ScriptingObject* sprite, Vector4f* out)
{
    *out = UnwrapSprite(sprite).GetOuterUV();
}

void DataUtility_INTERNAL_CALL_GetPadding(ScriptingObject* sprite, Vector4f* out)
{
    *out = UnwrapSprite(sprite).GetPadding();
}

void DataUtility_Internal_GetMinSize(ScriptingObject* sprite, Vector2f* out)
{
    const Vector4f& border = UnwrapSprite(sprite).GetBorder();
    *out = Vector2f(border.x + border.z, border.y + border.w);
}

void RegisterSpriteInternalCalls()
{
    static const InternalCallEntry kSpriteInternalCalls[] = {
        VELTA_INTERNAL_CALL("Sprite", "INTERNAL_CALL_Create", Sprite_INTERNAL_CALL_Create),
        VELTA_INTERNAL_CALL("Sprite", "INTERNAL_get_rect", Sprite_INTERNAL_get_rect),
        VELTA_INTERNAL_CALL("Sprite", "get_pixelsPerUnit", Sprite_get_pixelsPerUnit),
        VELTA_INTERNAL_CALL("Sprite", "get_texture", Sprite_get_texture),
        VELTA_INTERNAL_CALL("Sprite", "get_associatedAlphaSplitTexture",
                            Sprite_get_associatedAlphaSplitTexture),
        VELTA_INTERNAL_CALL("Sprite", "INTERNAL_get_textureRect", Sprite_INTERNAL_get_textureRect),
        VELTA_INTERNAL_CALL("Sprite", "get_packed", Sprite_get_packed),
        VELTA_INTERNAL_CALL("Sprite", "Internal_GetTextureRectOffset",
                            Sprite_Internal_GetTextureRectOffset),
        VELTA_INTERNAL_CALL("Sprite", "INTERNAL_get_border", Sprite_INTERNAL_get_border),
        VELTA_INTERNAL_CALL("Sprites.DataUtility", "INTERNAL_CALL_GetInnerUV",
                            DataUtility_INTERNAL_CALL_GetInnerUV),
        VELTA_INTERNAL_CALL("Sprites.DataUtility", "INTERNAL_CALL_GetOuterUV",
                            DataUtility_INTERNAL_CALL_GetOuterUV),
        VELTA_INTERNAL_CALL("Sprites.DataUtility", "INTERNAL_CALL_GetPadding",
                            DataUtility_INTERNAL_CALL_GetPadding),
        VELTA_INTERNAL_CALL("Sprites.DataUtility", "Internal_GetMinSize",
                            DataUtility_Internal_GetMinSize),
    };
    ScriptingAddInternalCalls(kSpriteInternalCalls);
    RegisterSpriteRendererInternalCalls();
}
