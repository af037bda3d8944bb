// Render passes from the bound targets, clears, render surfaces and pixel read-back.
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplayServices.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface)
{
    return reinterpret_cast<RenderSurfaceMetal*>(surface);
}

bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    if (a.colorCount != b.colorCount || a.depth != b.depth || a.mipLevel != b.mipLevel ||
        a.cubeFace != b.cubeFace || a.depthSlice != b.depthSlice)
        return false;
    for (std::uint32_t i = 0; i < a.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (a.color[i] != b.color[i])
            return false;
    return true;
}

MTLLoadAction LoadActionOf(bool clear, std::uint8_t action)
{
    if (clear || action == 1)
        return MTLLoadActionClear;
    return action == 2 ? MTLLoadActionDontCare : MTLLoadActionLoad;
}
} // namespace

RenderSurfaceBase* GfxDeviceMetal::DisplaySurfaceFor(RenderSurfaceBase* surface) const
{
    const MetalDisplayServices& services = GetMetalDisplayServices();
    if (!IsOwnBackBuffer(surface) || services.mainRenderSurfaces == nullptr)
        return surface;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    services.mainRenderSurfaces(&color, &depth);
    RenderSurfaceBase* display = surface == &m_BackBufferColorRecord.base ? color : depth;
    return SurfaceTexture(display) != nullptr ? display : surface;
}

MTLTexture* GfxDeviceMetal::BackBufferTexture()
{
    RenderSurfaceBase* display = DisplaySurfaceFor(&m_BackBufferColorRecord.base);
    if (display != &m_BackBufferColorRecord.base)
    {
        RenderSurfaceMetal* record = AsMetal(display);
        return record->resolveTexture != nullptr ? record->resolveTexture : record->texture;
    }
    if (m_Drawable == nullptr)
    {
        AutoreleasePool pool;
        m_Drawable = Retain(m_Layer->nextDrawable());
        if (m_Drawable == nullptr)
        {
            ErrorString("Metal: no drawable for the back buffer");
            return nullptr;
        }
    }
    return m_Drawable->texture();
}

MTLTexture* GfxDeviceMetal::SurfaceTexture(RenderSurfaceBase* surface) const
{
    if (surface == nullptr || (surface->flags & kSurfaceNoBackendObject) != 0)
        return nullptr;
    return AsMetal(surface)->texture;
}

MTLTexture* GfxDeviceMetal::ColorTargetTexture(RenderSurfaceBase* surface)
{
    if (MTLTexture* texture = SurfaceTexture(surface))
        return texture;
    return surface != nullptr && surface->backBuffer ? BackBufferTexture() : nullptr;
}

// The textures the record held before are released after the new ones are retained, so the
// same texture may be passed again.
void GfxDeviceMetal::SetSurfaceTextures(RenderSurfaceBase* surface, MTLTexture* texture, MTLTexture* second)
{
    if (surface == nullptr || IsOwnBackBuffer(surface))
        return;
    RenderSurfaceMetal* record = AsMetal(surface);
    MTLTexture* previous[2] = {record->texture, surface->colorSurface ? record->resolveTexture
                                                                      : record->stencilTexture};
    record->texture = Retain(texture);
    (surface->colorSurface ? record->resolveTexture : record->stencilTexture) = Retain(second);
    for (MTLTexture* old : previous)
        Release(old);
    if (texture == nullptr)
        surface->flags |= kSurfaceNoBackendObject;
    else
        surface->flags &= ~static_cast<std::uint32_t>(kSurfaceNoBackendObject);
    if (!surface->colorSurface || texture == nullptr)
        return;
    if (surface->textureID == 0)
        surface->textureID = AllocateTextureIdFromCounter();
    TextureMetal& registered = TextureRecord(surface->textureID);
    registered.texture = second != nullptr ? second : texture;
    registered.dimension = kTexDim2D;
    registered.borrowed = true;
}

int GfxDeviceMetal::TargetWidth() const
{
    const RenderSurfaceBase* surface =
        DisplaySurfaceFor(m_Targets.colorCount > 0 ? m_Targets.color[0] : m_Targets.depth);
    return surface != nullptr ? std::max(1, surface->width >> m_Targets.mipLevel) : m_BackBufferWidth;
}

int GfxDeviceMetal::TargetHeight() const
{
    const RenderSurfaceBase* surface =
        DisplaySurfaceFor(m_Targets.colorCount > 0 ? m_Targets.color[0] : m_Targets.depth);
    return surface != nullptr ? std::max(1, surface->height >> m_Targets.mipLevel) : m_BackBufferHeight;
}

void GfxDeviceMetal::BindRenderTargets(const RenderTargetSetup& setup)
{
    if (SameTargets(setup, m_Targets))
        return;
    EndEncoding();
    m_Targets = setup;
    m_PendingClear = 0;
    SetActiveTargetIndices(setup.mipLevel, setup.cubeFace, setup.depthSlice);
}

MTLRenderCommandEncoder* GfxDeviceMetal::EnsureRenderPass()
{
    if (m_Encoder != nullptr)
        return m_Encoder;
    MTLCommandBuffer* commandBuffer = EnsureCommandBuffer();
    AutoreleasePool pool;
    MTLRenderPassDescriptor* pass = MTLRenderPassDescriptor::renderPassDescriptor();
    const NSUInteger slice = m_Targets.cubeFace >= 0 ? static_cast<NSUInteger>(m_Targets.cubeFace)
                                                     : static_cast<NSUInteger>(m_Targets.depthSlice);
    for (std::uint32_t i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* surface = DisplaySurfaceFor(m_Targets.color[i]);
        MTLTexture* texture = ColorTargetTexture(surface);
        if (texture == nullptr)
            continue;
        MTLRenderPassColorAttachmentDescriptor& attachment = pass->colorAttachments[i];
        attachment.setTexture(texture);
        attachment.level = static_cast<NSUInteger>(m_Targets.mipLevel);
        attachment.slice = slice;
        attachment.loadAction =
            LoadActionOf((m_PendingClear & kGfxClearColor) != 0,
                         std::max(m_Targets.colorLoadAction[i], surface->loadAction));
        surface->loadAction = 0;
        attachment.clearColor = {m_ClearColor[0], m_ClearColor[1], m_ClearColor[2], m_ClearColor[3]};
        MTLTexture* resolve = AsMetal(surface)->resolveTexture;
        if (m_Targets.colorStoreAction[i] == 1)
            attachment.storeAction = MTLStoreActionDontCare;
        else if (resolve != nullptr)
        {
            attachment.storeAction = MTLStoreActionStoreAndMultisampleResolve;
            attachment.setResolveTexture(resolve);
            attachment.resolveLevel = attachment.level;
            attachment.resolveSlice = slice;
        }
        else
            attachment.storeAction = MTLStoreActionStore;
    }
    RenderSurfaceBase* depthSurface = DisplaySurfaceFor(m_Targets.depth);
    MTLTexture* depth = SurfaceTexture(depthSurface);
    MTLTexture* stencil = depth != nullptr && AsMetal(depthSurface)->stencilTexture != nullptr
                              ? AsMetal(depthSurface)->stencilTexture
                              : depth;
    if (depth == nullptr && depthSurface != nullptr && depthSurface->backBuffer)
    {
        if (m_BackBufferDepth == nullptr)
            m_BackBufferDepth = MakeDepthTexture(m_Metal, m_BackBufferWidth, m_BackBufferHeight, 1);
        depth = stencil = m_BackBufferDepth;
    }
    if (depth != nullptr)
    {
        const bool dontStore = m_Targets.depthStoreAction == 1 || depth->sampleCount() > 1;
        const MTLLoadAction load =
            LoadActionOf((m_PendingClear & kGfxClearDepth) != 0, m_Targets.depthLoadAction);
        pass->depthAttachment.setTexture(depth);
        pass->depthAttachment.level = static_cast<NSUInteger>(m_Targets.mipLevel);
        pass->depthAttachment.loadAction = load;
        pass->depthAttachment.storeAction = dontStore ? MTLStoreActionDontCare : MTLStoreActionStore;
        // The device draws with the depth range reversed.
        pass->depthAttachment.clearDepth = 1.0 - m_ClearDepth;
        pass->stencilAttachment.setTexture(stencil);
        pass->stencilAttachment.level = pass->depthAttachment.level;
        pass->stencilAttachment.loadAction =
            LoadActionOf((m_PendingClear & kGfxClearStencil) != 0, m_Targets.depthLoadAction);
        pass->stencilAttachment.storeAction = pass->depthAttachment.storeAction;
        pass->stencilAttachment.clearStencil = m_ClearStencil;
    }
    m_PendingClear = 0;
    m_Encoder = Retain(commandBuffer->renderCommandEncoderWithDescriptor(pass));
    if (m_Encoder == nullptr)
    {
        ErrorString("Metal: the render pass could not begin");
        return nullptr;
    }
    // A new encoder has none of the state set yet.
    ForgetEncoderState();
    ApplyViewportAndScissor();
    return m_Encoder;
}

void GfxDeviceMetal::ApplyViewportAndScissor()
{
    if (m_Encoder == nullptr)
        return;
    const int height = TargetHeight();
    const int width = TargetWidth();
    MTLViewport viewport;
    viewport.originX = m_Viewport.x;
    viewport.originY = TopRowOf(m_Viewport.y, m_Viewport.height);
    viewport.width = m_Viewport.width;
    viewport.height = m_Viewport.height;
    m_Encoder->setViewport(viewport);
    RectInt scissor = m_ScissorOn ? m_Scissor : RectInt{0, 0, width, height};
    const int x0 = std::clamp(scissor.x, 0, width);
    const int x1 = std::clamp(scissor.x + scissor.width, 0, width);
    const int firstRow = TopRowOf(scissor.y, scissor.height);
    const int top = std::clamp(firstRow, 0, height);
    const int bottom = std::clamp(firstRow + scissor.height, 0, height);
    m_Encoder->setScissorRect({static_cast<NSUInteger>(x0), static_cast<NSUInteger>(top),
                               static_cast<NSUInteger>(x1 - x0), static_cast<NSUInteger>(bottom - top)});
}

int GfxDeviceMetal::TopRowOf(int bottom, int height) const
{
    // The interface's rectangles have their origin at the bottom left. Render textures are drawn
    // with the projection flipped, so their rows run bottom first as on GL ES and the rectangle
    // names the rows as they are; the back buffer's rows run top first.
    return IsProjectionFlipped() ? bottom : TargetHeight() - bottom - height;
}

void GfxDeviceMetal::SetViewportRect(const RectInt& rect)
{
    m_Viewport = rect;
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::SetScissorRectOn(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorOn = true;
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::SetScissorOff()
{
    m_ScissorOn = false;
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::ClearTarget(std::uint32_t clearFlags, const float color[4], float depth,
                                 std::uint32_t stencil)
{
    clearFlags &= kGfxClearAll;
    if (clearFlags == 0)
        return;
    // Before the pass begins its load actions clear the whole target; inside it, or within a
    // scissor, the clear is drawn.
    if (m_Encoder == nullptr && !m_ScissorOn)
    {
        m_PendingClear |= clearFlags;
        if (color != nullptr)
            std::copy(color, color + 4, m_ClearColor);
        m_ClearDepth = depth;
        m_ClearStencil = stencil;
        return;
    }
    ClearByDrawing(clearFlags, color, depth, stencil);
}

void GfxDeviceMetal::DiscardSurfaceContents(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        surface->loadAction = 2;
}

RenderSurfaceBase* GfxDeviceMetal::ActiveColorSurfaceAt(int index) const
{
    return index >= 0 && static_cast<std::uint32_t>(index) < m_Targets.colorCount ? m_Targets.color[index]
                                                                                : nullptr;
}

RenderSurfaceBase* GfxDeviceMetal::ActiveDepthSurface() const
{
    return m_Targets.depth;
}

int GfxDeviceMetal::ActiveColorSurfaceCount() const
{
    return static_cast<int>(m_Targets.colorCount);
}

bool GfxDeviceMetal::CreateColorSurfaceObject(RenderSurfaceBase* surface, int colorFormat)
{
    RenderSurfaceMetal* record = AsMetal(surface);
    const MTLPixelFormat format = RenderTextureFormatToMetal(colorFormat);
    MTLTextureProperties properties;
    properties.pixelFormat = format;
    properties.width = static_cast<NSUInteger>(std::max(1, surface->width));
    properties.height = static_cast<NSUInteger>(std::max(1, surface->height));
    properties.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
    properties.textureType = surface->dimension == kTexDimCube ? MTLTextureTypeCube : MTLTextureType2D;
    const int samples = std::max(1, surface->samples);
    record->format = colorFormat;
    if (samples > 1)
    {
        MTLTextureProperties multisampled = properties;
        multisampled.textureType = MTLTextureType2DMultisample;
        multisampled.sampleCount = static_cast<NSUInteger>(samples);
        multisampled.usage = MTLTextureUsageRenderTarget;
        record->texture = MTLTexture::Create(m_Metal, multisampled);
        record->resolveTexture = MTLTexture::Create(m_Metal, properties);
    }
    else
        record->texture = MTLTexture::Create(m_Metal, properties);
    if (record->texture == nullptr || (samples > 1 && record->resolveTexture == nullptr))
    {
        ErrorString("Metal: could not create the render texture's colour texture");
        DestroySurfaceObject(surface);
        return false;
    }
    if (surface->textureID != 0)
    {
        TextureMetal& texture = TextureRecord(surface->textureID);
        texture.texture = samples > 1 ? record->resolveTexture : record->texture;
        texture.dimension = surface->dimension;
        texture.borrowed = true;
    }
    return true;
}

bool GfxDeviceMetal::CreateDepthSurfaceObject(RenderSurfaceBase* surface, int depthFormat)
{
    RenderSurfaceMetal* record = AsMetal(surface);
    record->format = depthFormat;
    if (depthFormat == 0)
        return true;
    record->texture = MakeDepthTexture(m_Metal, std::max(1, surface->width), std::max(1, surface->height),
                                       std::max(1, surface->samples));
    if (record->texture == nullptr)
    {
        ErrorString("Metal: could not create the render texture's depth texture");
        return false;
    }
    if (surface->textureID != 0 && surface->samples <= 1)
    {
        TextureMetal& texture = TextureRecord(surface->textureID);
        texture.texture = record->texture;
        texture.borrowed = true;
    }
    return true;
}

void GfxDeviceMetal::DestroySurfaceObject(RenderSurfaceBase* surface)
{
    if (surface == nullptr || IsOwnBackBuffer(surface))
        return;
    RenderSurfaceMetal* record = AsMetal(surface);
    for (std::uint32_t i = 0; i < m_Targets.colorCount; ++i)
        if (m_Targets.color[i] == surface)
            EndEncoding();
    if (m_Targets.depth == surface)
        EndEncoding();
    if (surface->textureID != 0)
    {
        const auto found = m_Textures.find(surface->textureID);
        if (found != m_Textures.end() && found->second->borrowed)
        {
            if (TextureIdMap::IsInitialized() && TextureIdMap::Query(surface->textureID) == found->second.get())
                TextureIdMap::Unregister(surface->textureID);
            m_Textures.erase(found);
        }
    }
    Release(record->texture);
    Release(record->resolveTexture);
    Release(record->stencilTexture);
    record->texture = record->resolveTexture = record->stencilTexture = nullptr;
}

void GfxDeviceMetal::ResolveColorSurfaceInto(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    // The pass's store action has resolved already: the destination reads the resolved texture.
    if (source == nullptr || destination == nullptr)
        return;
    RenderSurfaceMetal* from = AsMetal(source);
    RenderSurfaceMetal* to = AsMetal(destination);
    MTLTexture* resolved = from->resolveTexture != nullptr ? from->resolveTexture : from->texture;
    if (resolved == nullptr || resolved == to->texture)
        return;
    Retain(resolved);
    Release(to->texture);
    to->texture = resolved;
    if (destination->textureID != 0)
    {
        TextureMetal& texture = TextureRecord(destination->textureID);
        texture.texture = resolved;
        texture.borrowed = true;
    }
}

bool GfxDeviceMetal::ReadTexturePixels(MTLTexture* texture, int x, int y, int width, int height,
                                       std::uint8_t* rgba)
{
    if (texture == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        static_cast<NSUInteger>(x + width) > texture->width() ||
        static_cast<NSUInteger>(y + height) > texture->height())
        return false;
    const MTLPixelFormat format = texture->pixelFormat();
    const bool bgra = format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatBGRA8Unorm_sRGB;
    if (!bgra && format != MTLPixelFormatRGBA8Unorm && format != MTLPixelFormatRGBA8Unorm_sRGB)
        return false;
    SubmitAndWait();
    const auto rowBytes = static_cast<NSUInteger>(width) * 4;
    texture->getBytes(rgba, rowBytes,
                      MTLRegionMake2D(static_cast<NSUInteger>(x), static_cast<NSUInteger>(y),
                                      static_cast<NSUInteger>(width), static_cast<NSUInteger>(height)),
                      0);
    if (bgra)
        for (std::size_t i = 0; i < rowBytes * static_cast<std::size_t>(height); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
    return true;
}

bool GfxDeviceMetal::CaptureBackBufferPixels(int left, int bottom, int width, int height,
                                             std::uint8_t* rgba)
{
    // A pass not yet begun still owes its clear.
    if (m_PendingClear != 0)
        EnsureRenderPass();
    MTLTexture* texture = BackBufferTexture();
    const int backBufferHeight = texture != nullptr ? static_cast<int>(texture->height()) : m_BackBufferHeight;
    const int top = backBufferHeight - bottom - height;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(std::max(0, width)) *
                                   static_cast<std::size_t>(std::max(0, height)) * 4);
    if (!ReadTexturePixels(texture, left, top, width, height, rows.data()))
        return false;
    // Rows come back bottom row first, as the interface reads them.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(rgba + rowBytes * static_cast<std::size_t>(row),
                    rows.data() + rowBytes * static_cast<std::size_t>(height - 1 - row), rowBytes);
    return true;
}

bool GfxDeviceMetal::ReadPixelsIntoImage(int left, int bottom, int width, int height,
                                         int destinationX, int destinationY, ImageView& image)
{
    width = std::min(width, image.width - destinationX);
    height = std::min(height, image.height - destinationY);
    if (destinationX < 0 || destinationY < 0 || width <= 0 || height <= 0 || image.data == nullptr)
        return true;
    if (m_PendingClear != 0)
        EnsureRenderPass();
    RenderSurfaceBase* surface = m_Targets.colorCount > 0 ? DisplaySurfaceFor(m_Targets.color[0]) : nullptr;
    MTLTexture* texture = surface == nullptr                           ? nullptr
                          : AsMetal(surface)->resolveTexture != nullptr ? AsMetal(surface)->resolveTexture
                                                                        : ColorTargetTexture(surface);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (!ReadTexturePixels(texture, left, TopRowOf(bottom, height), width, height, rows.data()))
        return false;
    ImageView source;
    source.Init(width, height, width * 4, kTexFormatRGBA32, rows.data());
    // The image's rows run bottom first, like the target's coordinates.
    if (!IsProjectionFlipped())
        source.FlipVertical();
    image.BlitAt(destinationX, destinationY, source);
    return true;
}

void GfxDeviceMetal::CopyTargetToTexture(TextureID texture, TextureDimension, int, int mipLevel,
                                         const RectInt& sourceRect, int destinationX, int destinationY)
{
    TextureMetal* destination = FindTexture(texture);
    RenderSurfaceBase* surface = m_Targets.colorCount > 0 ? m_Targets.color[0] : nullptr;
    if (destination == nullptr || destination->texture == nullptr || surface == nullptr)
        return;
    if (m_PendingClear != 0)
        EnsureRenderPass();
    MTLTexture* source = AsMetal(surface)->resolveTexture != nullptr ? AsMetal(surface)->resolveTexture
                                                                     : ColorTargetTexture(surface);
    if (source == nullptr || source->pixelFormat() != destination->texture->pixelFormat())
    {
        ErrorString("Metal: CopyTargetToTexture needs a texture of the target's pixel format");
        return;
    }
    EndEncoding();
    const int top = TopRowOf(sourceRect.y, sourceRect.height);
    if (sourceRect.width <= 0 || sourceRect.height <= 0 || top < 0 || sourceRect.x < 0)
        return;
    AutoreleasePool pool;
    MTLBlitCommandEncoder* blit = EnsureCommandBuffer()->blitCommandEncoder();
    if (blit == nullptr)
        return;
    const NSUInteger destinationHeight = std::max<NSUInteger>(1, destination->texture->height() >> mipLevel);
    blit->copyFromTexture(source, 0, 0,
                          {static_cast<NSUInteger>(sourceRect.x), static_cast<NSUInteger>(top), 0},
                          {static_cast<NSUInteger>(sourceRect.width),
                           static_cast<NSUInteger>(sourceRect.height), 1},
                          destination->texture, 0, static_cast<NSUInteger>(mipLevel),
                          {static_cast<NSUInteger>(destinationX),
                           IsProjectionFlipped()
                               ? static_cast<NSUInteger>(destinationY)
                               : destinationHeight - static_cast<NSUInteger>(destinationY + sourceRect.height),
                           0});
    blit->endEncoding();
}
