#pragma once

#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"

// The player's side of the temporary render texture pool: the textures are render texture
// objects found by instance id, hidden and named by the pool.
class PlayerTempRenderTextureHost final : public TempRenderTextureHost
{
public:
    std::int32_t CreateTexture(const RenderTextureDesc& desc, const char* name,
                               bool createSurfaces) override;
    bool TextureExists(std::int32_t instanceId) override;
    void DestroyTexture(std::int32_t instanceId) override;
    void PrepareForReuse(std::int32_t instanceId, bool scriptRequested) override;
    bool CurrentCameraPixelSize(std::int32_t& width, std::int32_t& height) override;
    std::int32_t DefaultColorFormat() override;
    std::int32_t DefaultHdrColorFormat() override;
    bool LinearColorSpace() override;
};

// Start-up without graphics: the global pool over the player's host.
void CreatePlayerTempRenderTexturePool();
// Every texture of the pool destroyed (shutdown, while graphics still exist); nothing
// without a pool.
void ReleaseAllTempRenderTextures();
// Free textures unused for more than maximumAge collections destroyed; nothing without a pool.
void CollectTempRenderTextures(std::int32_t maximumAge);
