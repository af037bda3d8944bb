#include "Runtime/Scripting/InternalCalls/SpriteRendererInternalCalls.h"

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
SpriteRenderer& UnwrapSpriteRenderer(const ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->IsDerivedFrom(SpriteRenderer::s_TypeRecord))
        ThrowNullReferenceException();
    return *static_cast<SpriteRenderer*>(native);
}
} // namespace

ScriptingObjectPtr SpriteRenderer_GetSprite_INTERNAL(ScriptingObject* self)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(UnwrapSpriteRenderer(self).GetSprite()));
}

void SpriteRenderer_SetSprite_INTERNAL(ScriptingObject* self, ScriptingObject* sprite)
{
    SpriteRenderer& renderer = UnwrapSpriteRenderer(self);
    Object* native = ManagedObjectNativePointer(sprite);
    renderer.SetSprite(native != nullptr && native->IsDerivedFrom(Sprite::s_TypeRecord)
                           ? native->GetInstanceID()
                           : 0);
}

void SpriteRenderer_INTERNAL_get_color(ScriptingObject* self, ColorRGBA* out)
{
    *out = UnwrapSpriteRenderer(self).GetColor();
}

void SpriteRenderer_INTERNAL_set_color(ScriptingObject* self, const ColorRGBA* value)
{
    UnwrapSpriteRenderer(self).SetColor(*value);
}

void RegisterSpriteRendererInternalCalls()
{
    static const InternalCallEntry kSpriteRendererInternalCalls[] = {
        VELTA_INTERNAL_CALL("SpriteRenderer", "GetSprite_INTERNAL", SpriteRenderer_GetSprite_INTERNAL),
        VELTA_INTERNAL_CALL("SpriteRenderer", "SetSprite_INTERNAL", SpriteRenderer_SetSprite_INTERNAL),
        VELTA_INTERNAL_CALL("SpriteRenderer", "INTERNAL_get_color", SpriteRenderer_INTERNAL_get_color),
        VELTA_INTERNAL_CALL("SpriteRenderer", "INTERNAL_set_color", SpriteRenderer_INTERNAL_set_color),
    };
    ScriptingAddInternalCalls(kSpriteRendererInternalCalls);
}
