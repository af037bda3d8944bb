// Creation and release of a render texture's device surfaces, and its contents operations.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/Textures/RenderTextureRegistry.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kColorMips = 0x2;
constexpr std::uint32_t kColorSRGB = 0x4;
constexpr std::uint32_t kColorRandomWrite = 0x10;
constexpr std::uint32_t kColorNoObject = 0x40;
constexpr std::uint32_t kColorAutoMips = 0x80;
constexpr std::uint32_t kColorVRUsage = 0x200;
constexpr std::uint32_t kColorVRDevice = 0x400;
constexpr std::uint32_t kDepthShadowMap = 0x8;
constexpr std::uint32_t kDepthFlag20 = 0x20;
constexpr std::uint32_t kDepthNoObject = 0x40;
constexpr std::uint32_t kDepthVRUsage = 0x200;
constexpr std::uint32_t kDepthNone = 0x1000;

// A new surface record copied from a template, under the chosen texture id.
RenderSurfaceBase* SurfaceFromTemplate(GfxDevice& device, const RenderSurfaceBase& source,
                                       TextureID id)
{
    RenderSurfaceBase* surface = device.AllocRenderSurfaceRecord(source.colorSurface != 0);
    if (surface == nullptr)
        return nullptr;
    device.CopySurfaceDescription(surface, &source);
    const TextureID previous = surface->textureID;
    surface->textureID = id;
    device.AliasSurfaceObject(surface, previous);
    return surface;
}

bool Fail(const char* message, int instanceId)
{
    ErrorStringObject(message, instanceId);
    return false;
}
} // namespace

bool RenderTexture::Create()
{
    return CreateSurfaces(nullptr, nullptr);
}

RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

bool RenderTexture::CreateSurfaces(const RenderSurfaceBase* colorTemplate,
                                   const RenderSurfaceBase* depthTemplate)
{
    if (IsCreated())
        return true;
    GfxDevice* device = GetGfxDevicePointer();
    const int id = GetInstanceID();
    if (device == nullptr)
        return Fail("RenderTexture.Create failed", id);
    ReleaseSurfaces();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Width < 1 || m_Height < 1)
        return Fail("RenderTexture.Create failed: width & height must be larger than 0", id);
    const bool pot = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (m_Dimension == 4 && (!pot || m_Width != m_Height))
        return Fail("RenderTexture.Create failed: cube maps must be power of two and width must "
                    "match height",
                    id);
    if (!device->SupportsRenderTextureSize(m_Width, m_Height))
    {
        if (!pot)
            return Fail("RenderTexture.Create failed: requested size is too large.", id);
        if (caps.maxRenderBufferSize <= 3)
            return Fail(FormatString("RenderTexture.Create failed: maxRenderTextureSize(%d) is too "
                                     "small",
                                     caps.maxRenderBufferSize)
                            .c_str(),
                        id);
        // Bounded: a power-of-two side reaches 4 in at most 30 halvings.
        for (int step = 0; step < 32 && !device->SupportsRenderTextureSize(m_Width, m_Height); ++step)
        {
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    if (!caps.SupportsRenderTextureFormat(m_ColorFormat))
        return Fail(FormatString("RenderTexture.Create failed: format unsupported - %d.", m_ColorFormat).c_str(), id);
    if ((m_Flags & kFlagRandomWrite) != 0 &&
        (m_ColorFormat < 0 || m_ColorFormat > kRenderTextureFormatLast ||
         !caps.supportsRandomWriteFormat[m_ColorFormat]))
        return Fail(FormatString("RenderTexture.Create failed: format unsupported for random "
                                 "writes - %d.",
                                 m_ColorFormat)
                        .c_str(),
                    id);
    if (!pot && caps.npotRenderTextureSupport == 0)
        return Fail("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
    if (m_Dimension == 4 && (!caps.hasRenderToCubemap || RenderTextureFormatIsDepth(m_ColorFormat)))
        return Fail("RenderTexture.Create failed: cubemap not supported.", id);
    if (m_Dimension == 3 &&
        (!caps.has3DTextures || (!caps.hasRenderTo3D && (m_Flags & kFlagRandomWrite) == 0)))
        return Fail("RenderTexture.Create failed: volume texture not supported.", id);
    if (m_Dimension == 5 && !caps.has2DArrayTextures)
        return Fail("RenderTexture.Create failed: 2DArray textures are not supported.", id);
    if (m_Dimension == 6 && !caps.hasCubeArrayTextures)
        return Fail("RenderTexture.Create failed: CubeArray textures are not supported.", id);

    const bool isDepth = (m_ColorFormat == kRenderTextureFormatDepth && caps.hasNativeDepthTexture) ||
                         (m_ColorFormat == kRenderTextureFormatShadowMap && caps.hasNativeShadowMap);
    if (isDepth && m_DepthFormat == 0)
    {
        VELTA_LOG_ENTRY("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without "
                            "a depth buffer. Changing to a 16 bit depth buffer.",
                        kLogFlagWarning, id);
        m_DepthFormat = 1;
    }
    bool useMips = MipMapsAllowed((m_Flags & kFlagMipMap) != 0);
    if (!pot && caps.npotRenderTextureSupport != 2)
        useMips = false;
    int surfaceFormat = m_ColorFormat;
    if (surfaceFormat == kRenderTextureFormatDefaultHdr)
        surfaceFormat = device->GetDefaultHdrRenderTextureFormat();
    else if (surfaceFormat == kRenderTextureFormatDefault)
        surfaceFormat = device->GetDefaultRenderTextureFormat();

    bool multisampled = false;
    const int samples = SampleCountFor(surfaceFormat, multisampled);
    bool direct = false;
    if (multisampled)
    {
        useMips = false;
        direct = (m_Dimension == 2 && caps.hasMultiSampleTexture2D) ||
                 (m_Dimension == 5 && caps.hasMultiSampleTexture2DArray);
    }

    TextureID colorId = 0;
    TextureID resolveId = 0;
    TextureID depthId = 0;
    m_HasDepthTexture = false;
    if (isDepth)
    {
        depthId = multisampled && (m_Flags & kFlagMultisampledDepthKeepsId) == 0 ? 0 : m_TexID;
    }
    else
    {
        if (direct || !multisampled)
            colorId = m_TexID;
        else
            resolveId = m_TexID;
        const bool sampleableDepth =
            m_DepthFormat != 0 && caps.hasDepthBufferSampling &&
            ((m_Dimension == 2 && !multisampled) ||
             (m_Dimension == 5 && (!multisampled || (direct && m_VRUsage != 0))));
        if (sampleableDepth)
        {
            depthId = m_SecondaryTexID;
            m_HasDepthTexture = true;
        }
    }

    std::uint32_t colorFlags = 0;
    colorFlags |= useMips ? kColorMips : 0;
    colorFlags |= (m_Flags & kFlagSRGB) != 0 ? kColorSRGB : 0;
    colorFlags |= (m_Flags & kFlagRandomWrite) != 0 ? kColorRandomWrite : 0;
    colorFlags |= (m_Flags & kFlagGenerateMips) != 0 ? kColorAutoMips : 0;
    colorFlags |= isDepth || (colorId == 0 && !multisampled) ? kColorNoObject : 0;
    colorFlags |= m_AllocateWithVRDevice ? kColorVRDevice : 0;
    colorFlags |= m_VRUsage != 0 ? kColorVRUsage : 0;
    const auto dimension = static_cast<::TextureDimension>(m_Dimension);
    m_ColorSurface = colorTemplate != nullptr
                         ? SurfaceFromTemplate(*device, *colorTemplate, colorId)
                         : device->MakeColorSurface(colorId, m_Width, m_Height, samples,
                                                    m_VolumeDepth, dimension, surfaceFormat,
                                                    colorFlags);
    if (multisampled && !direct && (m_Flags & kFlagNoResolvedSurface) == 0)
        m_ResolvedSurface = device->MakeColorSurface(resolveId, m_Width, m_Height, 1, m_VolumeDepth,
                                                     dimension, surfaceFormat, colorFlags);

    std::uint32_t depthFlags = 0;
    if (m_ColorFormat == kRenderTextureFormatShadowMap)
    {
        depthFlags |= kDepthShadowMap;
        m_ShadowSamplingMode = 0;
    }
    depthFlags |= (m_Flags & kFlagDepthSurfaceFlag20) != 0 ? kDepthFlag20 : 0;
    if (m_DepthFormat == 0)
        depthFlags |= kDepthNone | (depthId == 0 ? kDepthNoObject : 0);
    depthFlags |= m_VRUsage != 0 ? kDepthVRUsage : 0;
    m_DepthSurface = depthTemplate != nullptr
                         ? SurfaceFromTemplate(*device, *depthTemplate, depthId)
                         : device->MakeDepthSurface(depthId, m_Width, m_Height, samples,
                                                    m_VolumeDepth, dimension, m_DepthFormat,
                                                    depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        ReleaseSurfaces();
        // A surface made before the failure was released above; one pointer may remain.
        if (m_ColorSurface != nullptr || m_DepthSurface != nullptr || m_ResolvedSurface != nullptr)
        {
            device->DropRenderSurface(m_ColorSurface);
            device->DropRenderSurface(m_ResolvedSurface);
            device->DropRenderSurface(m_DepthSurface);
        }
        return false;
    }

    m_GpuMemoryBytes = EstimatedMemorySize();
    AddCreatedRenderTextureMemory(std::int64_t(m_GpuMemoryBytes));
    RegisterTextureId(m_TexID, this);
    if (m_HasDepthTexture)
        RegisterTextureId(m_SecondaryTexID, this);
    device->SetSurfaceDebugName(m_ColorSurface, GetName());
    device->SetSurfaceDebugName(m_DepthSurface, GetName());
    MapRenderSurface(m_ColorSurface, this);
    MapRenderSurface(m_DepthSurface, this);
    SetStoredColorSpaceNoReapply((m_Flags & kFlagSRGB) != 0 ? 1 : 0);
    UpdateTexelSizeAndMipCount(useMips);
    ReapplySamplerSettings();
    return true;
}

void RenderTexture::Release()
{
    if (FindActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!",
                          GetInstanceID());
        BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    }
    ReleaseSurfaces();
}

void RenderTexture::ReleaseSurfaces()
{
    if (!IsCreated())
        return;
    UnmapRenderSurface(m_ColorSurface);
    UnmapRenderSurface(m_DepthSurface);
    AddCreatedRenderTextureMemory(-std::int64_t(m_GpuMemoryBytes));
    m_GpuMemoryBytes = 0;
    GfxDevice* device = GetGfxDevicePointer();
    for (RenderSurfaceBase** surface : {&m_ColorSurface, &m_ResolvedSurface, &m_DepthSurface})
    {
        if (*surface == nullptr)
            continue;
        Camera::OnRenderSurfaceRelease(*surface);
        if (device != nullptr)
            device->DropRenderSurface(*surface);
        *surface = nullptr;
    }
}

void ReleaseAllRenderTextures()
{
    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    ForEachRenderTexture([](RenderTexture& texture) { texture.Release(); });
}

void DiscardTargetContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    RenderSurfaceBase* colorSurface =
        texture != nullptr ? texture->ColorSurface() : device->BackBufferColorSurface();
    RenderSurfaceBase* resolved = texture != nullptr ? texture->ResolvedSurface() : nullptr;
    RenderSurfaceBase* depthSurface =
        texture != nullptr ? texture->DepthSurface() : device->BackBufferDepthSurface();
    if (color)
    {
        if (colorSurface != nullptr)
            device->DiscardSurfaceContents(colorSurface);
        if (resolved != nullptr)
            device->DiscardSurfaceContents(resolved);
    }
    if (depth && depthSurface != nullptr)
        device->DiscardSurfaceContents(depthSurface);
}

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardTargetContents(this, true, true);
}

void RenderTexture::DiscardSelectedContents(bool color, bool depth)
{
    if (IsCreated())
        DiscardTargetContents(this, color, depth);
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->ClearSurfaceResolveFlag(m_ColorSurface);
    device->ClearSurfaceResolveFlag(m_DepthSurface);
    device->ClearSurfaceResolveFlag(m_ResolvedSurface);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr && m_ResolvedSurface != nullptr)
        device->ResolveColorSurfaceInto(m_ColorSurface, m_ResolvedSurface);
}

void RenderTexture::ResolveInto(RenderTexture* destination)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr && destination != nullptr && destination->m_ColorSurface != nullptr)
        device->ResolveColorSurfaceInto(m_ColorSurface, destination->m_ColorSurface);
}

void CopyActiveTargetToSurface(RenderSurfaceBase* color, RenderSurfaceBase*, int format, int x,
                               int y, int width, int height)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || color == nullptr)
        return;
    RectInt rect;
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    device->CopyTargetToTexture(color->textureID, color->dimension, format, 0, rect, 0, 0);
    AddRenderTextureGrab();
}

void RenderTexture::GrabActiveTarget(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    RenderSurfaceBase* destination = m_AntiAliasing < 2 ? m_ColorSurface : m_ResolvedSurface;
    if (destination == nullptr)
        return;
    ClampRectToSize(x, y, width, height);
    CopyActiveTargetToSurface(destination, m_DepthSurface, m_ColorFormat, x, y, width, height);
}
