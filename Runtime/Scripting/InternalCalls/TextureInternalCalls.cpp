#include "Runtime/Scripting/InternalCalls/TextureInternalCalls.h"

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Textures/Texture.h"

// The Texture family. Only VeltaEngine.Texture's own calls are written: the 2D, 3D and render
// texture groups come with their script API.
Texture& UnwrapTextureSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Texture>())
        ThrowNullReferenceException();
    return *static_cast<Texture*>(native);
}

std::int32_t Texture_Internal_GetWidth(ScriptingObject* self)
{
    return UnwrapTextureSelf(self).DataWidth();
}

std::int32_t Texture_Internal_GetHeight(ScriptingObject* self)
{
    return UnwrapTextureSelf(self).DataHeight();
}

void Texture_set_filterMode(ScriptingObject* self, std::int32_t mode)
{
    UnwrapTextureSelf(self).ChangeFilterMode(mode);
}

void Texture_set_anisoLevel(ScriptingObject* self, std::int32_t level)
{
    UnwrapTextureSelf(self).ChangeAnisoLevel(level);
}

std::int32_t Texture_get_wrapMode(ScriptingObject* self)
{
    return UnwrapTextureSelf(self).GetSettings().m_WrapMode;
}

void Texture_set_wrapMode(ScriptingObject* self, std::int32_t mode)
{
    UnwrapTextureSelf(self).ChangeWrapMode(mode);
}

void Texture_INTERNAL_get_texelSize(ScriptingObject* self, Vector2f* value)
{
    const auto [x, y] = UnwrapTextureSelf(self).TexelSize();
    RequireNonNullPointer(value)->x = x;
    value->y = y;
}

void RegisterTextureInternalCalls()
{
    static const InternalCallEntry kTextureInternalCalls[] = {
        VELTA_INTERNAL_CALL("Texture", "Internal_GetWidth", Texture_Internal_GetWidth),
        VELTA_INTERNAL_CALL("Texture", "Internal_GetHeight", Texture_Internal_GetHeight),
        VELTA_INTERNAL_CALL("Texture", "set_filterMode", Texture_set_filterMode),
        VELTA_INTERNAL_CALL("Texture", "set_anisoLevel", Texture_set_anisoLevel),
        VELTA_INTERNAL_CALL("Texture", "get_wrapMode", Texture_get_wrapMode),
        VELTA_INTERNAL_CALL("Texture", "set_wrapMode", Texture_set_wrapMode),
        VELTA_INTERNAL_CALL("Texture", "INTERNAL_get_texelSize", Texture_INTERNAL_get_texelSize),
    };
    ScriptingAddInternalCalls(kTextureInternalCalls);
}
