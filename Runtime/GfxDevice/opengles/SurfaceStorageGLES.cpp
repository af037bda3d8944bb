#include "Runtime/GfxDevice/opengles/SurfaceStorageGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <atomic>

namespace
{
constexpr GLFormatGLES kStencilOnlyRow = GLFormatGLES(37);

std::atomic_ref<std::int32_t> Count(RenderSurfaceGLES& surface)
{
    return std::atomic_ref<std::int32_t>(*surface.referenceCount);
}

void PrepareSurfaceGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface)
{
    surface.referenceCount = new std::int32_t(1);
    surface.samples = std::clamp(surface.samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
    if (TextureGLES* record = GetOrCreateSurfaceTextureGLES(layer, surface))
        record->format = surface.formatRow;
}

void CreateSurfaceObjectsGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface)
{
    const GLFormatGLES row = GLFormatGLES(surface.formatRow);
    TextureGLES* record = FindTextureGLES(surface.textureID);
    if (record != nullptr)
    {
        BindOnUnitZero(layer, record->name, record->target);
        record->imageFormat = layer.Translation().GetGLFormatDesc(row).internalFormat;
    }
    if (record != nullptr && record->name != 0)
    {
        const bool volume = surface.dimension == kTexDim3D;
        const int mips = (surface.flags & kSurfaceMipmapped)
                             ? TextureFormatMipLevels(surface.width, surface.height,
                                                      volume ? surface.volumeDepth : 1)
                             : 1;
        const int depth = volume || surface.dimension == kTexDim2DArray ? surface.volumeDepth : 1;
        record->mipCount = AllocateTextureStorage(layer, record->name, record->target, row, mips,
                                                  surface.width, surface.height, depth);
        record->width = surface.width;
        record->height = surface.height;
        record->depth = surface.dimension == kTexDimCube ? 6 : depth;
        if (surface.dimension == kTexDim2D)
            SetTextureParameters(layer, record->target, 1, 1, 0, false, 2, 0.0f, 0);
        return;
    }
    if (surface.renderbuffer == 0)
        surface.renderbuffer =
            CreateRenderbuffer(layer, surface.samples, row, surface.width, surface.height);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (surface.stencilRenderbuffer == 0 && !caps.gles.buggyDepthCubeMap &&
        !caps.gles.hasPackedDepthStencil && layer.Translation().FormatHasDepthAndStencil(row))
        surface.stencilRenderbuffer = CreateRenderbuffer(layer, surface.samples, kStencilOnlyRow,
                                                         surface.width, surface.height);
}
} // namespace

TextureGLES* GetOrCreateSurfaceTextureGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface)
{
    TextureGLES* record = FindTextureGLES(surface.textureID);
    if (surface.textureID == 0 || surface.renderbuffer != 0)
        return record;
    if (record == nullptr)
        record = GetOrCreateTextureGLES(surface.textureID);
    if (record->name == 0)
    {
        record->name = GenTexture(layer);
        record->target = layer.Translation().GetTextureTarget(surface.dimension);
    }
    return record;
}

void CreateColorSurfaceStorageGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface,
                                   GLFormatGLES row)
{
    surface.formatRow = row;
    PrepareSurfaceGLES(layer, surface);
    if (!(surface.flags & kSurfaceNoBackendObject))
        CreateSurfaceObjectsGLES(layer, surface);
}

void CreateDepthSurfaceStorageGLES(CallLayerGLES& layer, RenderSurfaceGLES& surface,
                                   GLFormatGLES row)
{
    CreateColorSurfaceStorageGLES(layer, surface, row);
    const TextureGLES* record = FindTextureGLES(surface.textureID);
    if (record == nullptr || record->name == 0 || !(surface.flags & kSurfaceDepthCompare) ||
        surface.samples >= 2 || surface.renderbuffer != 0)
        return;
    BindOnUnitZero(layer, record->name, record->target);
    layer.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    layer.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void ReleaseSurfaceStorageGLES(CallLayerGLES& layer, GfxDevice& device, RenderSurfaceGLES& surface)
{
    if (surface.referenceCount == nullptr)
        return;
    if (Count(surface).fetch_sub(1) - 1 > 0)
    {
        if (surface.textureID != 0)
            DestroyTextureGLES(surface.textureID);
        return;
    }
    delete surface.referenceCount;
    surface.referenceCount = nullptr;
    if (surface.textureID != 0)
        device.DropTexture(surface.textureID);
    DeleteRenderbuffer(layer, surface.renderbuffer);
    DeleteRenderbuffer(layer, surface.stencilRenderbuffer);
}

void AliasSurfaceGLES(RenderSurfaceGLES& surface, TextureID newTexture)
{
    if (surface.referenceCount != nullptr)
        Count(surface).fetch_add(1);
    if (newTexture == 0)
        return;
    if (const TextureGLES* record = FindTextureGLES(surface.textureID))
        RegisterTextureGLES(newTexture, new TextureGLES(*record));
}

void InitBackBufferSurfaceGLES(RenderSurfaceGLES& surface, bool color,
                               const NativeSurfaceDescGLES& description)
{
    surface.textureID = 0;
    surface.renderbuffer = 0;
    surface.stencilRenderbuffer = 0;
    surface.formatRow = 0;
    surface.dimension = kTexDim2D;
    surface.colorSurface = color ? 1 : 0;
    surface.width = description.width;
    surface.height = description.height;
    surface.volumeDepth = 1;
    surface.backBuffer = description.backBuffer ? 1 : 0;
    surface.samples = 1;
    surface.flags = kSurfaceNoBackendObject;
    if (surface.referenceCount == nullptr)
        surface.referenceCount = new std::int32_t(1);
}

RenderSurfaceGLES* CreateBackBufferSurfaceGLES(GfxDevice& device, bool color,
                                               const NativeSurfaceDescGLES& description)
{
    RenderSurfaceBase* record = device.AllocRenderSurfaceRecord(color);
    if (record == nullptr)
        return nullptr;
    InitBackBufferSurfaceGLES(*AsSurfaceGLES(record), color, description);
    return AsSurfaceGLES(record);
}

TextureID WrapNativeTextureGLES(GfxDevice& device, RenderSurfaceGLES* surface, std::uint32_t glName)
{
    TextureID texture = surface != nullptr ? surface->textureID : 0;
    if (texture == 0 && glName != 0)
        texture = device.AllocateTextureId();
    if (texture == 0)
        return 0;
    TextureGLES* record = GetOrCreateTextureGLES(texture);
    record->name = glName;
    record->format = surface != nullptr && surface->formatRow != 0 ? surface->formatRow
                                                                   : std::uint32_t(kGLFormatRGBA8);
    record->width = surface != nullptr ? surface->width : 1;
    record->height = surface != nullptr ? surface->height : 1;
    record->depth = 1;
    record->mipCount = 1;
    return texture;
}

RenderSurfaceGLES* CreateSurfaceFromNativeGLES(CallLayerGLES& layer, GfxDevice& device,
                                               RenderSurfaceGLES* surface, int color,
                                               TextureDimension dimension, TextureID texture,
                                               std::uint32_t renderbuffer, GLFormatGLES row,
                                               std::uint32_t flags,
                                               const NativeSurfaceDescGLES& description)
{
    if (surface == nullptr)
    {
        RenderSurfaceBase* record = device.AllocRenderSurfaceRecord(color == 1);
        if (record == nullptr)
            return nullptr;
        surface = AsSurfaceGLES(record);
    }
    surface->colorSurface = color == 1 ? 1 : 0;
    if (flags & kSurfaceNoBackendObject)
    {
        InitBackBufferSurfaceGLES(*surface, color == 1, description);
        return surface;
    }
    surface->textureID = texture;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->width = description.width;
    surface->height = description.height;
    surface->volumeDepth = description.depth;
    surface->backBuffer = description.backBuffer ? 1 : 0;
    if (surface->referenceCount == nullptr)
        surface->referenceCount = new std::int32_t(1);
    surface->samples =
        std::clamp(description.samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
    surface->renderbuffer = renderbuffer;
    surface->formatRow = row;
    surface->stencilRenderbuffer = 0;
    if (TextureGLES* record = GetOrCreateSurfaceTextureGLES(layer, *surface))
    {
        record->format = row;
        record->width = surface->width;
        record->height = surface->height;
        record->depth = 1;
        record->mipCount = 1;
    }
    return surface;
}

RenderSurfaceGLES* CreateSurfaceFromNativeFormatGLES(CallLayerGLES& layer, GfxDevice& device,
                                                     RenderSurfaceGLES* surface, int color,
                                                     TextureDimension dimension, TextureID texture,
                                                     std::uint32_t renderbuffer,
                                                     GLenum internalFormat, std::uint32_t flags,
                                                     const NativeSurfaceDescGLES& description)
{
    return CreateSurfaceFromNativeGLES(layer, device, surface, color, dimension, texture,
                                       renderbuffer,
                                       TranslationGLES::GLInternalFormatToGLFormat(internalFormat),
                                       flags, description);
}

std::uint32_t CreateRenderbuffer(CallLayerGLES& layer, int samples, GLFormatGLES row, int width,
                                 int height)
{
    auto& gl = layer.gl;
    const GLFormatDesc& desc = layer.Translation().GetGLFormatDesc(row);
    GLuint renderbuffer = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 1 && gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, desc.internalFormat, width,
                                            height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, desc.internalFormat, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void DeleteRenderbuffer(CallLayerGLES& layer, std::uint32_t& renderbuffer)
{
    if (renderbuffer == 0 || renderbuffer == kDeletedGLName)
        return;
    layer.gl.glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = 0;
}
