#include "Runtime/GfxDevice/opengles/ReadbackGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <vector>

namespace
{
// Channels and alpha of a row, by its external format; unknown formats cover nothing.
struct ChannelLayout
{
    bool known = false;
    int channels = 0;
    bool alpha = false;
};

ChannelLayout GetChannelLayoutGLES(const GLFormatDesc& desc)
{
    switch (desc.externalFormat)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL: return {true, 0, false};
    case GL_RED:
    case GL_RED_INTEGER: return {true, 1, false};
    case GL_RG:
    case GL_RG_INTEGER: return {true, 2, false};
    case GL_RGB:
    case GL_RGB_INTEGER: return {true, 3, false};
    case GL_RGBA:
    case GL_RGBA_INTEGER: return {true, 3, true};
    case GL_ALPHA: return {true, 0, true};
    default: return {};
    }
}

bool Covers(const ChannelLayout& a, const ChannelLayout& b)
{
    return a.known && b.known && a.channels >= b.channels && (a.alpha || !b.alpha);
}

GLFormatGLES SurfaceRow(const RenderSurfaceBase* surface)
{
    const auto* gles = static_cast<const RenderSurfaceGLES*>(surface);
    if (surface->backBuffer || gles->formatRow == 0)
        return kGLFormatRGBA8;
    return GLFormatGLES(gles->formatRow);
}

// The framebuffer bindings of a scope, put back through the call layer at its end.
class SavedFramebuffers
{
public:
    explicit SavedFramebuffers(CallLayerGLES& layer) : m_Layer(layer)
    {
        m_Draw = std::uint32_t(layer.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING));
        m_Read = std::uint32_t(layer.GetInteger(GL_READ_FRAMEBUFFER_BINDING));
    }
    ~SavedFramebuffers()
    {
        m_Layer.BindFramebuffer(0, {m_Draw, m_Layer.ContextHandle()});
        m_Layer.BindFramebuffer(1, {m_Read, m_Layer.ContextHandle()});
    }
    std::uint32_t Draw() const { return m_Draw; }

private:
    CallLayerGLES& m_Layer;
    std::uint32_t m_Draw = 0;
    std::uint32_t m_Read = 0;
};

// A single-sampled copy of the bound target's colour 0, read through its own framebuffer.
class ResolvedCopy
{
public:
    ResolvedCopy(CallLayerGLES& layer, std::uint32_t source, GLFormatGLES row, int width,
                 int height)
        : m_Layer(layer)
    {
        auto& gl = layer.gl;
        m_Texture = CreateTexture(layer, GL_TEXTURE_2D, row, 1, width, height, 1);
        gl.glGenFramebuffers(1, &m_Framebuffer);
        layer.BindFramebuffer(0, {m_Framebuffer, layer.ContextHandle()});
        gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  m_Texture, 0);
        layer.BindFramebuffer(1, {source, layer.ContextHandle()});
        gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        layer.BindFramebuffer(1, {m_Framebuffer, layer.ContextHandle()});
    }
    GLObjectHandle Framebuffer() const { return {m_Framebuffer, m_Layer.ContextHandle()}; }
    ~ResolvedCopy()
    {
        GLObjectHandle framebuffer = {m_Framebuffer, m_Layer.ContextHandle()};
        m_Layer.DeleteFramebuffer(framebuffer);
        DeleteTexture(m_Layer, m_Texture);
    }
    ResolvedCopy(const ResolvedCopy&) = delete;
    ResolvedCopy& operator=(const ResolvedCopy&) = delete;
    std::uint32_t Texture() const { return m_Texture; }

private:
    CallLayerGLES& m_Layer;
    std::uint32_t m_Texture = 0;
    std::uint32_t m_Framebuffer = 0;
};

// The GL texture a surface's pixels can be sampled from: a single-sampled 2D texture, else 0.
std::uint32_t SampledTextureOf(const RenderSurfaceBase* surface)
{
    if (surface->backBuffer || surface->textureID == 0 || surface->samples > 1)
        return 0;
    const TextureGLES* record = FindTextureGLES(surface->textureID);
    return record != nullptr && record->target == GL_TEXTURE_2D ? record->name : 0;
}

// A framebuffer of its own around one level of the destination texture, bound for drawing.
class DestinationFramebuffer
{
public:
    DestinationFramebuffer(CallLayerGLES& layer, const TextureGLES& destination, int mipLevel)
        : m_Layer(layer)
    {
        layer.gl.glGenFramebuffers(1, &m_Handle.name);
        m_Handle.context = layer.ContextHandle();
        layer.BindFramebuffer(0, m_Handle);
        layer.gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                        destination.name, mipLevel);
    }
    ~DestinationFramebuffer() { m_Layer.DeleteFramebuffer(m_Handle); }
    DestinationFramebuffer(const DestinationFramebuffer&) = delete;
    DestinationFramebuffer& operator=(const DestinationFramebuffer&) = delete;

    bool Complete() const
    {
        return m_Layer.gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

private:
    CallLayerGLES& m_Layer;
    GLObjectHandle m_Handle = {0, nullptr};
};

// Blits the rectangle of the bound read framebuffer into the destination level.
void BlitIntoTexture(CallLayerGLES& layer, const TextureGLES& destination, int mipLevel, int x,
                     int y, int width, int height, int destinationX, int destinationY)
{
    DestinationFramebuffer into(layer, destination, mipLevel);
    layer.gl.glBlitFramebuffer(x, y, x + width, y + height, destinationX, destinationY,
                               destinationX + width, destinationY + height, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
}

// Draws the rectangle of a source texture into the destination level with the blit program.
// False, with nothing drawn, when the level cannot be rendered into.
bool DrawIntoTexture(CallLayerGLES& layer, std::uint32_t sourceTexture, int sourceWidth,
                     int sourceHeight, const TextureGLES& destination, int mipLevel, int x, int y,
                     int width, int height, int destinationX, int destinationY)
{
    DestinationFramebuffer into(layer, destination, mipLevel);
    if (!into.Complete())
        return false;
    GLint viewport[4] = {};
    layer.gl.glGetIntegerv(GL_VIEWPORT, viewport);
    const bool scissor = layer.IsEnabled(kGlesCapScissorTest);
    layer.Disable(kGlesCapScissorTest);
    layer.gl.glViewport(destinationX, destinationY, width, height);
    const float region[4] = {float(x) / float(sourceWidth), float(y) / float(sourceHeight),
                             float(width) / float(sourceWidth), float(height) / float(sourceHeight)};
    const bool drawn = GlesDrawTextureRegionOverTarget(sourceTexture, region);
    layer.gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor)
        layer.Enable(kGlesCapScissorTest);
    return drawn;
}

int ImageBytesPerPixel(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return 1;
    case kTexFormatRGB24: return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32: return 4;
    case kTexFormatRGB565: return 2;
    case kTexFormatRGBAHalf: return 8;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat: return 16;
    default: return 0;
    }
}
} // namespace

bool NeedsResolveGLES(CallLayerGLES& layer, const RenderSurfaceBase* source,
                      const RenderSurfaceBase* destination)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve || source == nullptr)
        return false;
    if (destination != nullptr && caps.gles.hasBlitFramebuffer)
    {
        const TranslationGLES& translation = layer.Translation();
        if (translation.FormatIsFloat(SurfaceRow(source)) !=
            translation.FormatIsFloat(SurfaceRow(destination)))
            return true;
    }
    if (source->backBuffer)
        return layer.GetInteger(GL_SAMPLES) > 0;
    return source->samples > 1;
}

void ResolveSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceBase* destination,
                        RenderSurfaceBase* source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve)
        return;
    CallLayerGLES& layer = device.Api();
    FramebufferGLES& targets = device.Targets();
    const RenderTargetSetup& bound = targets.Bound();
    const auto* gles = static_cast<const RenderSurfaceGLES*>(source);
    std::uint32_t index = bound.colorCount;
    for (std::uint32_t i = 0; i < bound.colorCount && i < std::uint32_t(kMaxSupportedRenderTargets);
         ++i)
    {
        const auto* color = static_cast<const RenderSurfaceGLES*>(bound.color[i]);
        if (color == nullptr)
            continue;
        if (gles->renderbuffer != 0 ? color->renderbuffer == gles->renderbuffer
                                    : color->textureID == gles->textureID)
        {
            index = i;
            break;
        }
    }
    {
        SavedFramebuffers saved(layer);
        const GLObjectHandle into = targets.GetOrCreateColourFramebuffer(destination);
        layer.BindFramebuffer(1, targets.BoundFramebuffer());
        layer.BindFramebuffer(0, into);
        if (layer.Level() == kLevelES20 && source->samples > 1)
        {
            // OpenGL ES 2.0 resolves through its extension, never a blit.
            if (layer.gl.glResolveMultisampleFramebuffer != nullptr)
                layer.gl.glResolveMultisampleFramebuffer();
            targets.FinishPass();
            return;
        }
        layer.gl.glReadBuffer(GL_COLOR_ATTACHMENT0 + index);
        layer.gl.glBlitFramebuffer(0, 0, destination->width, destination->height, 0, 0,
                                   destination->width, destination->height, GL_COLOR_BUFFER_BIT,
                                   GL_NEAREST);
        layer.gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    targets.FinishPass();
}

void CopyTargetToTextureGLES(GfxDeviceGLES& device, TextureGLES& destination, int mipLevel, int x,
                             int y, int width, int height, int destinationX, int destinationY)
{
    CallLayerGLES& layer = device.Api();
    FramebufferGLES& targets = device.Targets();
    const RenderTargetSetup& bound = targets.Bound();
    RenderSurfaceBase* source = bound.colorCount > 0 ? bound.color[0] : nullptr;
    if (source == nullptr)
        return;
    const TranslationGLES& translation = layer.Translation();
    const GLFormatGLES sourceRow = SurfaceRow(source);
    const GLFormatGLES destinationRow = GLFormatGLES(destination.format);
    const bool sourceInteger = translation.FormatIsInteger(sourceRow);
    const bool destinationInteger = translation.FormatIsInteger(destinationRow);
    const bool floats = translation.FormatIsFloat(sourceRow) || translation.FormatIsFloat(destinationRow);
    const ChannelLayout from = GetChannelLayoutGLES(translation.GetGLFormatDesc(sourceRow));
    const ChannelLayout to = GetChannelLayoutGLES(translation.GetGLFormatDesc(destinationRow));
    SavedFramebuffers saved(layer);
    layer.BindFramebuffer(1, targets.BoundFramebuffer());

    std::unique_ptr<ResolvedCopy> resolved;
    if (NeedsResolveGLES(layer, source, nullptr))
    {
        BarrierIfWrittenGLES(device.State(), destination.writeStamp, kBarrierFramebuffer);
        // The whole target resolves straight into the destination. GL ES resolves only between
        // identical formats, so a covering layout is enough on desktop GL alone.
        const bool whole = x == 0 && y == 0 && width == source->width &&
                           height == source->height && destinationX == 0 && destinationY == 0;
        if (whole && (sourceRow == destinationRow || (IsDesktopLevel(layer.Level()) && Covers(from, to))))
        {
            BlitIntoTexture(layer, destination, mipLevel, 0, 0, width, height, 0, 0);
            return;
        }
        resolved = std::make_unique<ResolvedCopy>(layer, targets.BoundFramebuffer().name, sourceRow,
                                                  source->width, source->height);
    }
    BindTextureOnUnit(layer, 0, destination.name, destination.target);
    BarrierIfWrittenGLES(device.State(), destination.writeStamp, kBarrierTextureUpdate);

    // A source with a texture is drawn into the destination with the blit program.
    const std::uint32_t sourceTexture = resolved ? resolved->Texture() : SampledTextureOf(source);
    if (sourceTexture != 0 && sourceTexture != destination.name && !sourceInteger &&
        destination.target == GL_TEXTURE_2D &&
        DrawIntoTexture(layer, sourceTexture, source->width, source->height, destination,
                        mipLevel, x, y, width, height, destinationX, destinationY))
        return;
    if (resolved)
        layer.BindFramebuffer(1, resolved->Framebuffer());

    const bool copyable =
        sourceRow == destinationRow ||
        (sourceInteger == destinationInteger &&
         (IsDesktopLevel(layer.Level()) ||
          (!floats && Covers(from, to) && (to.channels > 0 || to.alpha))));
    BindTextureOnUnit(layer, 0, destination.name, destination.target);
    if (copyable)
    {
        layer.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, mipLevel, destinationX, destinationY, x, y,
                                     width, height);
        return;
    }
    if (GetGraphicsCaps().gles.hasBlitFramebuffer && sourceInteger == destinationInteger)
    {
        BlitIntoTexture(layer, destination, mipLevel, x, y, width, height, destinationX,
                        destinationY);
        return;
    }
    BarrierIfWrittenGLES(device.State(), destination.writeStamp, kBarrierPixelBuffer);
    if (destinationRow != kGLFormatRGBA8)
    {
        ErrorString(FormatString("Unsupported render texture format :%d", int(destinationRow)));
        return;
    }
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    layer.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    UploadTextureSubImage(layer, destination.name, GL_TEXTURE_2D, kGLFormatRGBA8, mipLevel,
                          destinationX, destinationY, 0, width, height, 1, int(pixels.size()),
                          pixels.data());
}

bool ReadPixelsIntoImageGLES(GfxDeviceGLES& device, ImageView& image, int x, int y, int width,
                             int height, int destinationX, int destinationY)
{
    const int bytes = ImageBytesPerPixel(image.format);
    if (bytes == 0)
        return false;
    // Only the part of the rectangle that lies inside the image is read.
    width = std::min(width, image.width - destinationX);
    height = std::min(height, image.height - destinationY);
    if (destinationX < 0 || destinationY < 0 || width <= 0 || height <= 0 || image.data == nullptr)
        return true;

    CallLayerGLES& layer = device.Api();
    FramebufferGLES& targets = device.Targets();
    const RenderTargetSetup& bound = targets.Bound();
    RenderSurfaceBase* source = bound.colorCount > 0 ? bound.color[0] : nullptr;
    SavedFramebuffers saved(layer);
    layer.BindFramebuffer(1, targets.BoundFramebuffer());
    std::unique_ptr<ResolvedCopy> resolved;
    if (source != nullptr && NeedsResolveGLES(layer, source, nullptr))
        resolved = std::make_unique<ResolvedCopy>(layer, targets.BoundFramebuffer().name,
                                                  SurfaceRow(source), source->width,
                                                  source->height);

    GLenum readFormat = GL_RGBA;
    GLenum readType = GL_UNSIGNED_BYTE;
    if (GetGraphicsCaps().gles.hasImplementationColorRead)
    {
        readFormat = GLenum(layer.GetInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT));
        readType = GLenum(layer.GetInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE));
    }
    const bool direct = image.format == kTexFormatRGBA32 && readFormat == GL_RGBA &&
                        readType == GL_UNSIGNED_BYTE && width == image.width &&
                        image.rowBytes == width * 4;
    std::uint8_t* target = image.data + std::int64_t(image.rowBytes) * destinationY +
                           std::int64_t(destinationX) * bytes;
    if (direct)
    {
        layer.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, target);
        return true;
    }
    // Float targets are read as floats; everything else as bytes.
    const bool floatRead = source != nullptr &&
                           layer.Translation().FormatIsFloat(SurfaceRow(source)) &&
                           (IsFloatTextureFormat(image.format) || IsHalfTextureFormat(image.format));
    const TextureFormat intermediate = floatRead ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const int intermediateBytes = floatRead ? 16 : 4;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * intermediateBytes);
    layer.gl.glReadPixels(x, y, width, height, GL_RGBA, floatRead ? GL_FLOAT : GL_UNSIGNED_BYTE,
                          pixels.data());
    ImageView from;
    from.Init(width, height, width * intermediateBytes, intermediate, pixels.data());
    ImageView to;
    to.Init(width, height, image.rowBytes, image.format, target);
    to.BlitFrom(from);
    return true;
}
