#include "Runtime/Player/PlayerTempRenderTextures.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
PlayerTempRenderTextureHost s_Host;

// The colour formats of the default and the default HDR render textures.
constexpr std::int32_t kArgb32Format = 0;
constexpr std::int32_t kArgbHalfFormat = 2;
constexpr std::uint32_t kPooledHideFlags = 61;

RenderTexture* PooledTexture(std::int32_t instanceId)
{
    return static_cast<RenderTexture*>(
        InstanceIdToObjectOfType(instanceId, RenderTexture::s_TypeRecord));
}
} // namespace

std::int32_t PlayerTempRenderTextureHost::CreateTexture(const RenderTextureDesc& desc,
                                                        const char* name, bool createSurfaces)
{
    Object* object =
        ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return 0;
    auto* texture = static_cast<RenderTexture*>(object);
    texture->ResetToDefaults();
    texture->SetHideFlags(kPooledHideFlags);
    texture->SetName(name);
    texture->SetRenderTextureDesc(desc);
    texture->ActivateAfterLoad(4);
    if (createSurfaces)
        texture->Create();
    return texture->GetInstanceID();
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

void PlayerTempRenderTextureHost::PrepareForReuse(std::int32_t instanceId, bool scriptRequested)
{
    RenderTexture* texture = PooledTexture(instanceId);
    if (texture == nullptr)
        return;
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = 1;
    settings.m_Aniso = 0;
    settings.m_MipBias = 0.0f;
    settings.m_WrapMode = 1;
    texture->ReapplySamplerSettings();
    texture->SetFlagBits(RenderTexture::kFlagCreatedFromScript, scriptRequested);
    if (scriptRequested)
        texture->DiscardContents();
    texture->SetUVFlip(true);
}

bool PlayerTempRenderTextureHost::CurrentCameraPixelSize(std::int32_t& width, std::int32_t& height)
{
    const Camera* camera = RenderManager::GetCurrentCamera();
    if (camera == nullptr)
        return false;
    const RectInt pixels = RectToPixelRectRounded(camera->ComputePixelViewport(true));
    width = pixels.width;
    height = pixels.height;
    return true;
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
