#pragma once

#include "Runtime/GfxDevice/GfxDeviceFwd.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

struct RenderSurfaceBase;
struct RenderTextureDesc;

// The texture the device draws into: a description (size, samples, colour and depth format,
// dimension, flags) and, once created, its colour surface, an optional single-sample surface a
// multisampled colour is resolved into, and its depth surface. Creation is explicit or happens
// on first bind; once created, nearly every description change is refused.
class RenderTexture : public Texture
{
public:
    static constexpr std::int32_t kPersistentTypeId = 84;
    static TypeRecord s_TypeRecord;

    enum Flags : std::uint32_t
    {
        kFlagMipMap = 0x1,
        kFlagGenerateMips = 0x2,
        kFlagSRGB = 0x4,
        kFlagEyeTexture = 0x8,
        kFlagRandomWrite = 0x10,
        kFlagCreatedFromScript = 0x20,
        kFlagDepthSurfaceFlag20 = 0x40,
        kFlagFlipProjection = 0x80,
        kFlagNoResolvedSurface = 0x100,
        kFlagMultisampledDepthKeepsId = 0x200,
    };

    RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void ReapplySamplerSettings() override;
    int ShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    bool IsDepthTexture() const override;
    int DataWidth() const override { return m_Width; }
    int DataHeight() const override { return m_Height; }
    int SliceCount() const override;
    int TextureDimension() const override { return m_Dimension; }
    int VRUsage() const override { return m_VRUsage; }
    void UnloadFromGfxDevice(bool) override {}
    void ReloadToGfxDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }

    // Description setters: each refusal logs its message and changes nothing.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetFormat(int format);
    void SetDepthFormat(int format);
    void SetDimension(int dimension);
    void SetMipMap(bool mips);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    void SetVRUsage(int usage);
    void SetEyeTexture(bool eye);
    void SetAllocateWithVRDevice(bool vr);
    void SetShadowSamplingMode(int mode);
    void SetRenderTextureDesc(const RenderTextureDesc& desc);
    RenderTextureDesc GetRenderTextureDesc() const;

    bool Create();
    // Creates the surfaces, using the given ones (or null) as templates.
    bool CreateSurfaces(const RenderSurfaceBase* colorTemplate,
                        const RenderSurfaceBase* depthTemplate);
    // Null for null; else the texture once created, or null when it cannot be.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    void Release();
    void ReleaseSurfaces();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    void DiscardContents();
    void DiscardSelectedContents(bool color, bool depth);
    void MarkRestoreExpected();
    void ResolveAntiAliasedSurface();
    void ResolveInto(RenderTexture* destination);
    // Copies a rectangle of the bound target into this texture.
    void GrabActiveTarget(int x, int y, int width, int height);
    void ClampRectToSize(int& x, int& y, int& width, int& height) const;

    bool MipMapsAllowed(bool requested) const;
    void UpdateTexelSizeAndMipCount(bool mips);
    // The memory estimate of the description, times the requested sample count.
    std::uint64_t EstimatedMemorySize() const;
    bool NeedsProjectionFlip() const;

    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);
    // The texture whose surface is bound at the colour index (or, when none is, the depth
    // surface's); null for the back buffer.
    static RenderTexture* FindActive(int index);
    // Binds a render texture, or the back buffer for null or an uncreatable texture, as the
    // current target of the current device. Always true.
    static bool BindAsRenderTarget(RenderTexture* texture, int mipLevel, int cubeFace,
                                   int depthSlice, std::uint32_t flags);
    // The sum of the estimates of every created render texture.
    static std::uint64_t CreatedMemoryBytes();

    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    std::uint32_t GetFlags() const { return m_Flags; }
    void SetFlagBits(std::uint32_t bits, bool on) { m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits); }
    std::uint32_t GetSecondaryTexID() const { return m_SecondaryTexID; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    RenderSurfaceBase* ColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* ResolvedSurface() const { return m_ResolvedSurface; }
    RenderSurfaceBase* DepthSurface() const { return m_DepthSurface; }
    std::uint64_t GpuMemoryBytes() const { return m_GpuMemoryBytes; }

    // Module hooks: the surface-to-texture map is made at start-up and freed at shutdown.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~RenderTexture() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // Logs the refusal of a setter on a created texture; true when refused.
    bool RefuseWhenCreated(const char* message) const;
    int SampleCountFor(int surfaceFormat, bool& multisampled) const;
    void LinkToFront();
    void Unlink();

    std::int32_t m_Width = 256;
    std::int32_t m_Height = 256;
    std::int32_t m_AntiAliasing = 1;
    std::int32_t m_VolumeDepth = 1;
    std::int32_t m_ColorFormat = 0;
    std::int32_t m_DepthFormat = 2;
    std::int32_t m_Dimension = 2;
    std::int32_t m_ShadowSamplingMode = 2;
    std::int32_t m_VRUsage = 0;
    std::uint32_t m_Flags = kFlagGenerateMips | kFlagFlipProjection;
    std::uint32_t m_SecondaryTexID;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolvedSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    std::uint64_t m_GpuMemoryBytes = 0;
    RenderTexture* m_Previous = nullptr;
    RenderTexture* m_Next = nullptr;
    bool m_Linked = false;
    bool m_HasDepthTexture = false;
    bool m_AllocateWithVRDevice = false;

    friend void ForEachRenderTexture(void (*visit)(RenderTexture&));
};

// Makes the back buffer current, then releases every render texture; each is created again on
// its next use.
void ReleaseAllRenderTextures();
// Marks the colour and/or depth contents of a texture (or of the back buffer for null) as not
// needed.
void DiscardTargetContents(RenderTexture* texture, bool color, bool depth);
void CopyActiveTargetToSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth, int format,
                               int x, int y,
                               int width, int height);
