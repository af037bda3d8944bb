#include "Runtime/Player/PlayerTempRenderTextures.h"

#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
PlayerTempRenderTextureHost s_Host;

// The colour formats of the default and the default HDR render textures.
constexpr std::int32_t kArgb32Format = 0;
constexpr std::int32_t kArgbHalfFormat = 2;
} // namespace

std::int32_t PlayerTempRenderTextureHost::CreateTexture(const RenderTextureDesc&, const char*,
                                                        bool)
{
    return 0;
}

bool PlayerTempRenderTextureHost::TextureExists(std::int32_t instanceId)
{
    return InstanceIdToObject(instanceId) != nullptr;
}

void PlayerTempRenderTextureHost::DestroyTexture(std::int32_t instanceId)
{
    if (Object* texture = InstanceIdToObject(instanceId))
        DeleteObjectAndFree(texture);
}

void PlayerTempRenderTextureHost::PrepareForReuse(std::int32_t, bool)
{
}

bool PlayerTempRenderTextureHost::CurrentCameraPixelSize(std::int32_t&, std::int32_t&)
{
    return false;
}

std::int32_t PlayerTempRenderTextureHost::DefaultColorFormat()
{
    return kArgb32Format;
}

std::int32_t PlayerTempRenderTextureHost::DefaultHdrColorFormat()
{
    return kArgbHalfFormat;
}

bool PlayerTempRenderTextureHost::LinearColorSpace()
{
    return GetActiveColorSpaceSetting() == 1;
}

void CreatePlayerTempRenderTexturePool()
{
    CreateTempRenderTexturePool(s_Host);
}

void ReleaseAllTempRenderTextures()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseAll();
}

void CollectTempRenderTextures(std::int32_t maximumAge)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->GarbageCollect(maximumAge);
}
