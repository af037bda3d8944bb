#pragma once

#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FixedBlockPool;

// What the pool needs of the render textures it owns and of the frame being rendered. The
// pool refers to its textures by instance id only; 0 is no texture.
class TempRenderTextureHost
{
public:
    virtual ~TempRenderTextureHost() = default;

    // A new registered render texture with the name and the description; its GPU surfaces are
    // made now when createSurfaces is set. 0 when it cannot be made.
    virtual std::int32_t CreateTexture(const RenderTextureDesc& desc, const char* name,
                                       bool createSurfaces) = 0;
    virtual bool TextureExists(std::int32_t instanceId) = 0;
    // Deletes the texture object; nothing for a texture that no longer exists.
    virtual void DestroyTexture(std::int32_t instanceId) = 0;
    // A free texture handed out again: sampler settings back to point-less defaults, the
    // script-request flag as given (contents discarded when set), the vertical flip refreshed.
    virtual void PrepareForReuse(std::int32_t instanceId, bool scriptRequested) = 0;
    // The pixel viewport of the camera being rendered; false when none renders.
    virtual bool CurrentCameraPixelSize(std::int32_t& width, std::int32_t& height) = 0;
    virtual std::int32_t DefaultColorFormat() = 0;
    virtual std::int32_t DefaultHdrColorFormat() = 0;
    virtual bool LinearColorSpace() = 0;
};

// Recycles render textures that are needed for a few passes: a released texture waits in a
// free list; a later request with a matching description gets it back; textures that nobody
// asked for during the last frames are destroyed once a frame. One pool for the engine; main
// thread only.
class TempRenderTexturePool
{
public:
    explicit TempRenderTexturePool(TempRenderTextureHost& host);
    ~TempRenderTexturePool();

    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // requestFlags: 1 cube map, 2 requested by script, 4 passes 0x40 on, 16 passes 0x10 on,
    // 32 texture array. readWrite: 1 linear, 0 default and 2 sRGB.
    std::int32_t Acquire(std::int32_t width, std::int32_t height, std::int32_t depthFormat,
                         std::int32_t colorFormat, std::uint32_t requestFlags,
                         std::int32_t readWrite, std::int32_t vrUsage, std::int32_t antiAliasing);
    std::int32_t AcquireMatching(std::int32_t width, std::int32_t height, std::int32_t depthFormat,
                                 std::int32_t colorFormat, std::uint32_t requestFlags,
                                 std::int32_t volumeDepth, std::int32_t readWrite,
                                 std::int32_t vrUsage, std::int32_t antiAliasing);
    // 0 for an impossible request: a cube map whose size is not a positive power of two with
    // equal sides, a size to be taken from the camera while none renders, or anti-aliasing
    // other than 1, 2, 4 or 8.
    std::int32_t AcquireWithDesc(RenderTextureDesc desc);
    // Hands a texture back; a texture the pool did not hand out is refused with an error.
    void Release(std::int32_t instanceId);
    // Destroys free textures released more than maximumAge collections ago.
    void GarbageCollect(std::int32_t maximumAge);
    // Destroys every texture, handed out or free.
    void ReleaseAll();

    std::uint64_t FreeCount() const { return m_FreeCount; }
    std::size_t HandedOutCount() const { return m_HandedOut.size(); }
    std::int32_t CreatedCount() const { return m_CreatedCount; }
    // The description a handed-out texture was given with, or null.
    const RenderTextureDesc* HandedOutDesc(std::int32_t instanceId) const;

private:
    // One per texture of the pool, from the entry block pool: linked into the free list while
    // the texture is free, and held by the handed-out array while it is handed out.
    struct FreeEntry
    {
        FreeEntry* previous;
        FreeEntry* next;
        std::int32_t lastUseFrame;
        std::int32_t instanceId;
        RenderTextureDesc desc;
    };

    // A handed-out texture and its entry, which keeps the description it was handed out with.
    // The handed-out textures are few and change every frame, so they sit in an array ordered
    // by instance id (compared as signed) that is searched by bisection: an ordered map without
    // a node per entry, and without heap traffic once the array has grown.
    struct HandedOut
    {
        std::int32_t instanceId;
        FreeEntry* entry;
    };

    std::vector<HandedOut>::iterator LowerBound(std::int32_t instanceId);
    // LowerBound, trying the newest and the oldest handed-out texture first.
    std::vector<HandedOut>::iterator FindForRelease(std::int32_t instanceId);
    const HandedOut* FindHandedOut(std::int32_t instanceId) const;
    void HandOut(FreeEntry* entry);

    bool ResolveSize(RenderTextureDesc& desc);
    // AcquireWithDesc on the caller's description, which it resolves in place.
    std::int32_t AcquireResolving(RenderTextureDesc& desc);
    void Unlink(FreeEntry* entry);
    void DestroyFreeEntry(FreeEntry* entry);

    TempRenderTextureHost& m_Host;
    // Circular, with the pool's sentinel; the first entry was released longest ago.
    FreeEntry m_Sentinel;
    std::uint64_t m_FreeCount = 0;
    std::vector<HandedOut> m_HandedOut;
    std::int32_t m_CreatedCount = 0;
    std::int32_t m_FrameCounter = 0;
};

// The block pool of the free entries: made on first use, never destroyed.
FixedBlockPool& GetTempTextureEntryPool();

void CreateTempRenderTexturePool(TempRenderTextureHost& host);
// The global pool, or null before start-up and after shutdown; the second accessor gives the
// same answer.
TempRenderTexturePool* GetTempRenderTexturePool();
TempRenderTexturePool* GetTempRenderTexturePoolAlt();
void DestroyTempRenderTexturePool();
