#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/RenderTextureDesc.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/RenderTextureFormat.h"
#include "Runtime/Textures/RenderTextureRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <unordered_map>

TypeRecord RenderTexture::s_TypeRecord;

namespace
{
// Surfaces (colour and depth, never the resolved one) of every created render texture.
std::unordered_map<const RenderSurfaceBase*, RenderTexture*>* gSurfaceToTexture = nullptr;
RenderTexture* gListFront = nullptr;
std::uint64_t gCreatedMemoryBytes = 0;

bool IsValidSampleCount(int samples)
{
    return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}

int DeviceDefaultFormat(bool hdr)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return hdr ? 2 : 0;
    return hdr ? device->GetDefaultHdrRenderTextureFormat() : device->GetDefaultRenderTextureFormat();
}
std::uint64_t gGrabCount = 0;
} // namespace

RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_SecondaryTexID(AllocateDeviceTextureId())
{
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    ReleaseDeviceTextureId(m_SecondaryTexID);
}

void RenderTexture::InitializeClass()
{
    if (gSurfaceToTexture == nullptr)
        gSurfaceToTexture = new std::unordered_map<const RenderSurfaceBase*, RenderTexture*>();
}

void RenderTexture::CleanupClass()
{
    delete gSurfaceToTexture;
    gSurfaceToTexture = nullptr;
}

std::uint64_t RenderTexture::CreatedMemoryBytes()
{
    return gCreatedMemoryBytes;
}

bool RenderTexture::IsDepthTexture() const
{
    return RenderTextureFormatIsDepth(m_ColorFormat);
}

int RenderTexture::SliceCount() const
{
    if (m_Dimension == 3 || m_Dimension == 5 || m_Dimension == 6)
        return m_VolumeDepth;
    return m_Dimension == 4 ? 6 : 1;
}

std::uint64_t RenderTexture::EstimatedMemorySize() const
{
    return EstimateRenderTextureMemory(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                       m_DepthFormat, m_Dimension, (m_Flags & kFlagMipMap) != 0) *
           std::uint64_t(std::max(m_AntiAliasing, 0));
}

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Width = width;
    UpdateTexelSizeAndMipCount((m_Flags & kFlagMipMap) != 0);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    UpdateTexelSizeAndMipCount((m_Flags & kFlagMipMap) != 0);
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (!IsValidSampleCount(samples))
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (samples == m_AntiAliasing ||
        RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_VolumeDepth ||
        RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

void RenderTexture::SetFormat(int format)
{
    if (format == kRenderTextureFormatDefault)
        format = DeviceDefaultFormat(false);
    if (std::uint32_t(format) > std::uint32_t(kRenderTextureFormatLast))
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_ColorFormat = format;
    if (RenderTextureFormatIsDepth(format) || (m_Flags & kFlagEyeTexture) != 0)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (std::uint32_t(format) > 2u)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (format == m_DepthFormat ||
        RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension < 2 || dimension > 6)
    {
        ErrorStringObject(FormatString("Setting unsupported RenderTexture dimension %d (only 2D, "
                                       "Cube, 3D, 2DArray, CubeArray are supported)",
                                       dimension),
                          GetInstanceID());
        return;
    }
    if (dimension == m_Dimension ||
        RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetMipMap(bool mips)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    SetFlagBits(kFlagMipMap, MipMapsAllowed(mips));
    UpdateTexelSizeAndMipCount((m_Flags & kFlagMipMap) != 0);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == ((m_Flags & kFlagGenerateMips) != 0) ||
        RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    SetFlagBits(kFlagGenerateMips, generate);
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    const bool effective = srgb && GetActiveColorSpaceSetting() == 1 &&
                           m_ColorFormat != DeviceDefaultFormat(true);
    if (effective == ((m_Flags & kFlagSRGB) != 0) ||
        RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    SetFlagBits(kFlagSRGB, effective);
}

void RenderTexture::SetVRUsage(int usage)
{
    if (usage == m_VRUsage ||
        RefuseWhenCreated("Setting VR usage of already created render texture is not supported!"))
        return;
    m_VRUsage = usage;
}

void RenderTexture::SetEyeTexture(bool eye)
{
    if (eye == ((m_Flags & kFlagEyeTexture) != 0) ||
        RefuseWhenCreated("Setting eye texture of already created render texture is not supported!"))
        return;
    SetFlagBits(kFlagEyeTexture, eye);
}

void RenderTexture::SetAllocateWithVRDevice(bool vr)
{
    if (vr == m_AllocateWithVRDevice ||
        RefuseWhenCreated("Setting allocate with VR device of already created render texture is "
                          "not supported!"))
        return;
    m_AllocateWithVRDevice = vr;
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    if (mode == m_ShadowSamplingMode || m_ColorFormat != kRenderTextureFormatShadowMap)
        return;
    m_ShadowSamplingMode = mode;
    ReapplySamplerSettings();
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    if (RefuseWhenCreated("Setting render texture desc of already created render texture is not "
                          "supported!"))
        return;
    // The setters below skip unchanged values, so the fields take the raw description first;
    // an invalid value the setters refuse therefore stays as given.
    m_VRUsage = desc.vrUsage;
    m_Flags = desc.flags;
    m_ColorFormat = desc.colorFormat;
    m_DepthFormat = desc.depthFormat;
    m_Dimension = desc.dimension;
    m_ShadowSamplingMode = desc.samplingMode;
    m_Width = desc.width;
    m_Height = desc.height;
    m_AntiAliasing = desc.antiAliasing;
    m_VolumeDepth = desc.volumeDepth;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kFlagMipMap) != 0);
    SetSRGBReadWrite((desc.flags & kFlagSRGB) != 0);
    SetFlagBits(kFlagMultisampledDepthKeepsId, (desc.flags & kFlagMultisampledDepthKeepsId) != 0);
    SetAntiAliasing(desc.antiAliasing);
    if (m_ColorFormat == kRenderTextureFormatShadowMap)
        m_ShadowSamplingMode = desc.samplingMode;
    SetDimension(desc.dimension);
}

RenderTextureDesc RenderTexture::GetRenderTextureDesc() const
{
    RenderTextureDesc desc;
    desc.width = m_Width;
    desc.height = m_Height;
    desc.antiAliasing = m_AntiAliasing;
    desc.volumeDepth = m_VolumeDepth;
    desc.colorFormat = m_ColorFormat;
    desc.depthFormat = m_DepthFormat;
    desc.dimension = m_Dimension;
    desc.samplingMode = m_ShadowSamplingMode;
    desc.vrUsage = m_VRUsage;
    desc.flags = m_Flags;
    return desc;
}

bool RenderTexture::MipMapsAllowed(bool requested) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return requested && caps.hasMipMapRenderTextures &&
           !(m_Dimension == 3 && caps.lacks3DRenderTextureMips);
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mips)
{
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    if (mips)
        m_MipCount = TextureFormatMipLevels(m_Width, m_Height, 1);
}

bool RenderTexture::NeedsProjectionFlip() const
{
    // Where row 0 is the top, a texture drawn unflipped would be sampled upside down compared
    // with GL ES; the flipped projection stores its rows bottom first.
    return (m_Flags & kFlagFlipProjection) != 0 && GetGraphicsCaps().usesTopTextureOrigin;
}

RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || gSurfaceToTexture == nullptr)
        return nullptr;
    auto found = gSurfaceToTexture->find(surface);
    return found == gSurfaceToTexture->end() ? nullptr : found->second;
}

void RenderTexture::ClampRectToSize(int& x, int& y, int& width, int& height) const
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
}

void RenderTexture::LinkToFront()
{
    Unlink();
    m_Next = gListFront;
    if (gListFront != nullptr)
        gListFront->m_Previous = this;
    gListFront = this;
    m_Linked = true;
}

void RenderTexture::Unlink()
{
    if (!m_Linked)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        gListFront = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

void RenderTexture::ActivateAfterLoad(std::int32_t)
{
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    const bool depth = RenderTextureFormatIsDepth(m_ColorFormat);
    if (depth)
        m_Flags &= ~kFlagMipMap;
    if (m_Dimension == 4)
        m_Height = m_Width;
    const bool npot = !(IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height));
    if ((npot && m_TextureSettings.m_WrapMode == 0) || depth)
        m_TextureSettings.m_WrapMode = 1;
    LinkToFront();
    UpdateTexelSizeAndMipCount((m_Flags & kFlagMipMap) != 0);
}

void RenderTexture::ReleaseBeforeDestroy()
{
    Release();
    Camera::OnRenderTextureRelease(*this);
    Unlink();
    UnregisterTextureId(m_SecondaryTexID);
    Texture::ReleaseBeforeDestroy();
}

void RenderTexture::ReapplySamplerSettings()
{
    if (RenderTextureFormatIsDepth(m_ColorFormat) || m_HasDepthTexture ||
        (m_Flags & kFlagEyeTexture) != 0)
        m_TextureSettings.m_Aniso = 0;
    RestrictRenderTextureFilter(&m_TextureSettings.m_FilterMode, m_ColorFormat);
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const bool npot = !(IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height));
    m_TextureSettings.Apply(*device, m_TexID, m_Dimension, HasMips(), ActiveColorSpace(),
                            ShadowSamplingMode(), npot);
    if (m_HasDepthTexture)
        m_TextureSettings.Apply(*device, m_SecondaryTexID, m_Dimension, HasMips(),
                                ActiveColorSpace(), ShadowSamplingMode(), npot);
}

int RenderTexture::SampleCountFor(int surfaceFormat, bool& multisampled) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    multisampled = false;
    int requested = std::clamp(m_AntiAliasing, 1, 8);
    const bool canMultisample =
        caps.hasMultiSample && (m_Dimension == 2 || (m_Dimension == 5 && caps.hasMultiSampleTexture2DArray));
    if (!canMultisample || requested < 2)
        return 1;
    const std::int32_t* colorMasks = (m_Flags & kFlagSRGB) != 0 ? caps.msaaFlaggedColorSampleCounts
                                                                : caps.msaaColorSampleCounts;
    const std::uint32_t colorMask =
        surfaceFormat >= 0 && surfaceFormat <= kRenderTextureFormatLast ? std::uint32_t(colorMasks[surfaceFormat]) : 0u;
    const std::uint32_t depthMask =
        m_DepthFormat >= 0 && m_DepthFormat <= 2 ? std::uint32_t(caps.msaaDepthSampleCounts[m_DepthFormat]) : 0u;
    while (requested >= 2 && ((colorMask & depthMask) & (1u << requested)) == 0)
        requested /= 2;
    multisampled = requested >= 2;
    return std::max(requested, 1);
}

void MapRenderSurface(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface == nullptr)
        return;
    RenderTexture::InitializeClass();
    (*gSurfaceToTexture)[surface] = texture;
}

void UnmapRenderSurface(const RenderSurfaceBase* surface)
{
    if (surface != nullptr && gSurfaceToTexture != nullptr)
        gSurfaceToTexture->erase(surface);
}

void AddCreatedRenderTextureMemory(std::int64_t bytes)
{
    gCreatedMemoryBytes += std::uint64_t(bytes);
}

void AddRenderTextureGrab()
{
    ++gGrabCount;
}

std::uint64_t RenderTextureGrabCount()
{
    return gGrabCount;
}

void ForEachRenderTexture(void (*visit)(RenderTexture&))
{
    for (RenderTexture* texture = gListFront; texture != nullptr;)
    {
        RenderTexture* next = texture->m_Next;
        visit(*texture);
        texture = next;
    }
}

template <class TransferFunction>
void RenderTexture::TransferFields(TransferFunction& transfer)
{
    bool mipMap = (m_Flags & kFlagMipMap) != 0;
    bool generateMips = (m_Flags & kFlagGenerateMips) != 0;
    bool srgb = (m_Flags & kFlagSRGB) != 0;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(mipMap, "m_MipMap");
    transfer.Transfer(generateMips, "m_GenerateMips");
    transfer.Transfer(srgb, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Dimension, "m_Dimension");
    transfer.Transfer(m_VolumeDepth, "m_VolumeDepth");
    if constexpr (TransferFunction::IsReading())
    {
        SetFlagBits(kFlagMipMap, mipMap);
        SetFlagBits(kFlagGenerateMips, generateMips);
        SetFlagBits(kFlagSRGB, srgb);
    }
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(RenderTexture, Texture, TransferFields)
