#include "Classes/Velta/GlesHelper.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/Player/RenderBufferServices.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
// After gl3.h, which defines what the extension header's declarations use.
#include <GLES2/gl2ext.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
GlesCapabilities s_Capabilities;
GlesContextNotifier s_Notifier = nullptr;
FrameResolvedHandler s_FrameResolved = nullptr;

enum FramebufferKind
{
    kDrawFramebuffer = 0,
    kReadFramebuffer = 1,
};

// Misuse of the shell stops the process with the fixed text.
[[noreturn]] void StopOnMisuse(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::abort();
}

int ContextApi(const VeltaDisplaySurfaceGLES* surface)
{
    return surface->context ? surface->context->ApiVersion() : 2;
}

void BindFramebuffer(const VeltaDisplaySurfaceGLES* surface, FramebufferKind kind,
                     std::uint32_t framebuffer)
{
    if (ContextApi(surface) >= 3)
        glBindFramebuffer(kind == kDrawFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER,
                          framebuffer);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

bool HasGlesExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

void AllocateMultisampleStorage(const VeltaDisplaySurfaceGLES* surface, GLenum format)
{
    const GLsizei width = static_cast<GLsizei>(surface->targetW);
    const GLsizei height = static_cast<GLsizei>(surface->targetH);
    if (ContextApi(surface) >= 3)
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSamples, format, width,
                                         height);
        return;
    }
    auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>(
        eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
    if (storage != nullptr)
        storage(GL_RENDERBUFFER, surface->msaaSamples, format, width, height);
}

// Invalidates attachments of the bound framebuffer of that kind, as far as the API allows.
void Invalidate(const VeltaDisplaySurfaceGLES* surface, FramebufferKind kind, GLsizei count,
                const GLenum* attachments)
{
    if (ContextApi(surface) >= 3)
    {
        glInvalidateFramebuffer(kind == kDrawFramebuffer ? GL_DRAW_FRAMEBUFFER
                                                         : GL_READ_FRAMEBUFFER,
                                count, attachments);
        return;
    }
    if (!s_Capabilities.discard)
        return;
    auto discard = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(
        eglGetProcAddress("glDiscardFramebufferEXT"));
    if (discard != nullptr)
        discard(GL_FRAMEBUFFER, count, attachments);
}

bool Multisampled(const VeltaDisplaySurfaceGLES* surface)
{
    return s_Capabilities.multisampling && surface->msaaSamples >= 2;
}

RenderBufferDesc TargetDesc(const VeltaDisplaySurfaceGLES* surface)
{
    return RenderBufferDesc{surface->targetW, surface->targetH, 1,
                            static_cast<std::uint32_t>(surface->msaaSamples), 1};
}

RenderBufferDesc SystemDesc(const VeltaDisplaySurfaceGLES* surface)
{
    return RenderBufferDesc{surface->systemW, surface->systemH, 1, 1, 1};
}

void DeleteRenderbuffer(std::uint32_t& name)
{
    if (name != 0)
        glDeleteRenderbuffers(1, &name);
    name = 0;
}

void DeleteFramebuffer(std::uint32_t& name)
{
    if (name != 0)
        glDeleteFramebuffers(1, &name);
    name = 0;
}

void DestroyHandle(RenderSurfaceBase*& handle)
{
    if (handle != nullptr)
        DestroySurface(handle);
    handle = nullptr;
}
} // namespace

VeltaDisplaySurfaceGLES::VeltaDisplaySurfaceGLES() = default;
VeltaDisplaySurfaceGLES::~VeltaDisplaySurfaceGLES() = default;

const GlesCapabilities& GetGlesCapabilities()
{
    return s_Capabilities;
}

void SetMultisamplingSupported(bool supported)
{
    s_Capabilities.multisampling = supported;
}

void OverrideGlesCapabilities(const GlesCapabilities& capabilities)
{
    s_Capabilities = capabilities;
}

void ResetGlesCapabilities()
{
    s_Capabilities = GlesCapabilities();
}

void InitRenderingGLES()
{
    const int api = VeltaSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        StopOnMisuse("api == apiOpenGLES2 || api == apiOpenGLES3");
    if (api == apiOpenGLES3)
    {
        s_Capabilities = GlesCapabilities{true, true, true};
        return;
    }
    GlesContextAutoRestore restore(ShellGlesContext());
    s_Capabilities.discard = HasGlesExtension("GL_EXT_discard_framebuffer");
    s_Capabilities.multisampling = HasGlesExtension("GL_APPLE_framebuffer_multisample");
    s_Capabilities.packedDepthStencil = HasGlesExtension("GL_OES_packed_depth_stencil");
}

std::shared_ptr<GlContext> CreateSharedGlesContext(const GlContext* parent, int api)
{
    GlDisplay* display = parent != nullptr ? &parent->Display() : GetGlDisplay();
    if (display == nullptr)
        return nullptr;
    return GlContext::Create(*display, api, parent);
}

void ShellSetGlesContext(GlContext* context)
{
    if (context != nullptr)
        context->MakeCurrent();
    else
        GlContext::ClearCurrent();
}

GlContext* ShellCurrentGlesContext()
{
    return GlContext::Current();
}

void SetGlesContextNotifier(GlesContextNotifier notifier)
{
    s_Notifier = notifier;
}

void SetFrameResolvedHandler(FrameResolvedHandler handler)
{
    s_FrameResolved = handler;
}

void NotifyFrameResolved()
{
    if (s_FrameResolved != nullptr)
        s_FrameResolved();
}

GlesContextAutoRestore::GlesContextAutoRestore(GlContext* context)
{
    Enter(context);
}

GlesContextAutoRestore::GlesContextAutoRestore(const VeltaDisplaySurfaceBase* surface)
{
    if (surface == nullptr || surface->api == apiMetal)
        return;
    Enter(static_cast<const VeltaDisplaySurfaceGLES*>(surface)->context.get());
}

void GlesContextAutoRestore::Enter(GlContext* context)
{
    m_Previous = GlContext::Current();
    m_Context = context;
    if (context == nullptr || context == m_Previous)
        return;
    m_Switched = true;
    ShellSetGlesContext(context);
    if (s_Notifier != nullptr)
        s_Notifier(context);
}

GlesContextAutoRestore::~GlesContextAutoRestore()
{
    if (!m_Switched)
        return;
    ShellSetGlesContext(m_Previous);
    if (s_Notifier != nullptr)
        s_Notifier(m_Previous);
}

bool HasSystemSurfaceGLES(const VeltaDisplaySurfaceGLES* surface)
{
    return surface->drawable != nullptr;
}

void CreateSystemSurfaceGLES(VeltaDisplaySurfaceGLES* surface)
{
    GlesContextAutoRestore restore(surface->context.get());
    DestroySystemSurfaceGLES(surface);
    surface->colorFormat = GL_RGBA8_OES;
    if (!surface->context)
        return;
    surface->drawable =
        GlDrawable::Create(surface->context->Display(), surface->layer,
                           static_cast<int>(surface->systemW), static_cast<int>(surface->systemH));
    if (surface->drawable)
        surface->context->SetDrawable(surface->drawable.get());
    surface->systemFB = 0;
    surface->systemColorRB = 0;
    BindFramebuffer(surface, kDrawFramebuffer, surface->systemFB);
}

void DestroySystemSurfaceGLES(VeltaDisplaySurfaceGLES* surface)
{
    if (!surface->context)
        return;
    GlesContextAutoRestore restore(surface->context.get());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    BindFramebuffer(surface, kDrawFramebuffer, 0);
    if (surface->targetFB == 0 && surface->msaaFB == 0)
        DeleteRenderbuffer(surface->depthRB);
    surface->drawable.reset();
    surface->systemFB = 0;
    surface->systemColorRB = 0;
}

void CreateTargetSurfaceGLES(VeltaDisplaySurfaceGLES* surface)
{
    GlesContextAutoRestore restore(surface->context.get());
    DestroyTargetSurfaceGLES(surface);
    if (!surface->context)
        return;
    const GLsizei width = static_cast<GLsizei>(surface->targetW);
    const GLsizei height = static_cast<GLsizei>(surface->targetH);
    const bool needsTarget = surface->targetW != surface->systemW ||
                             surface->targetH != surface->systemH || surface->useCVTextureCache;
    if (needsTarget)
    {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // No readable-texture cache exists here: a readable target is a plain texture.
        glGenTextures(1, &surface->targetColorRT);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenFramebuffers(1, &surface->targetFB);
        BindFramebuffer(surface, kDrawFramebuffer, surface->targetFB);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               surface->targetColorRT, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    if (Multisampled(surface))
    {
        glGenRenderbuffers(1, &surface->msaaColorRB);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        glGenFramebuffers(1, &surface->msaaFB);
        BindFramebuffer(surface, kDrawFramebuffer, surface->msaaFB);
        AllocateMultisampleStorage(surface, surface->colorFormat);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface->msaaColorRB);
    }
}

void DestroyTargetSurfaceGLES(VeltaDisplaySurfaceGLES* surface)
{
    if (!surface->context)
        return;
    GlesContextAutoRestore restore(surface->context.get());
    if (surface->targetColorRT != 0)
        glDeleteTextures(1, &surface->targetColorRT);
    surface->targetColorRT = 0;
    BindFramebuffer(surface, kDrawFramebuffer, 0);
    BindFramebuffer(surface, kReadFramebuffer, 0);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
    DeleteFramebuffer(surface->targetFB);
    DeleteRenderbuffer(surface->msaaColorRB);
    DeleteFramebuffer(surface->msaaFB);
}

void CreateDepthBufferGLES(VeltaDisplaySurfaceGLES* surface)
{
    GlesContextAutoRestore restore(surface->context.get());
    DestroyDepthBufferGLES(surface);
    if (surface->disableDepthAndStencil || !surface->context)
        return;
    const bool packed = s_Capabilities.packedDepthStencil;
    surface->depthFormat = packed ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    // The presentable buffer has the drawable's own depth and stencil.
    const std::uint32_t framebuffer = surface->msaaFB != 0 ? surface->msaaFB : surface->targetFB;
    if (framebuffer == 0)
        return;
    glGenRenderbuffers(1, &surface->depthRB);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    if (Multisampled(surface))
        AllocateMultisampleStorage(surface, surface->depthFormat);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat,
                              static_cast<GLsizei>(surface->targetW),
                              static_cast<GLsizei>(surface->targetH));
    BindFramebuffer(surface, kDrawFramebuffer, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              surface->depthRB);
    if (packed)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  surface->depthRB);
}

void DestroyDepthBufferGLES(VeltaDisplaySurfaceGLES* surface)
{
    if (!surface->context)
        return;
    GlesContextAutoRestore restore(surface->context.get());
    DeleteRenderbuffer(surface->depthRB);
}

void CreateEngineBuffersGLES(VeltaDisplaySurfaceGLES* surface)
{
    const RenderBufferDesc target = TargetDesc(surface);
    std::uint32_t framebuffer = surface->systemFB;
    std::uint32_t colorObject = surface->systemColorRB;
    bool colorIsRenderbuffer = true;
    if (surface->msaaFB != 0)
    {
        framebuffer = surface->msaaFB;
        colorObject = surface->msaaColorRB;
    }
    else if (surface->targetFB != 0)
    {
        framebuffer = surface->targetFB;
        colorObject = surface->targetColorRT;
        colorIsRenderbuffer = false;
    }
    surface->engineColorBuffer = CreateSurfaceFromGLObject(
        surface->engineColorBuffer, true, colorObject, colorIsRenderbuffer, surface->msaaSamples,
        surface->colorFormat, target);
    if (surface->depthRB != 0)
        surface->engineDepthBuffer =
            CreateSurfaceFromGLObject(surface->engineDepthBuffer, false, surface->depthRB, true,
                                      surface->msaaSamples, surface->depthFormat, target);
    else
        surface->engineDepthBuffer = CreateEmptySurface(surface->engineDepthBuffer, false, target);
    RegisterFramebufferEntry(framebuffer, surface->engineColorBuffer, surface->engineDepthBuffer);
    if (surface->context)
        RegisterBackBufferFramebuffer(surface->context->Handle(), framebuffer);

    // Handles kept from an earlier build are released rather than reused.
    DestroyHandle(surface->systemColorBuffer);
    DestroyHandle(surface->systemDepthBuffer);
    DestroyHandle(surface->resolvedColorBuffer);
    if (surface->msaaFB != 0 || surface->targetFB != 0)
    {
        const RenderBufferDesc system = SystemDesc(surface);
        surface->systemColorBuffer = CreateSurfaceFromGLObject(
            nullptr, true, surface->systemColorRB, true, 1, surface->colorFormat, system);
        surface->systemDepthBuffer = CreateEmptySurface(nullptr, false, system);
        RegisterFramebufferEntry(surface->systemFB, surface->systemColorBuffer,
                                 surface->systemDepthBuffer);
    }
    if (surface->msaaFB != 0 && surface->targetFB != 0)
    {
        surface->resolvedColorBuffer = CreateSurfaceFromGLObject(
            nullptr, true, surface->targetColorRT, false, 1, surface->colorFormat, target);
        RegisterFramebufferEntry(surface->targetFB, surface->resolvedColorBuffer, nullptr);
    }
}

void DestroyEngineBuffersGLES(VeltaDisplaySurfaceGLES* surface)
{
    if (surface->context)
        RegisterBackBufferFramebuffer(surface->context->Handle(), 0);
    DestroyHandle(surface->engineColorBuffer);
    DestroyHandle(surface->systemColorBuffer);
    DestroyHandle(surface->engineDepthBuffer);
    DestroyHandle(surface->systemDepthBuffer);
    DestroyHandle(surface->resolvedColorBuffer);
}

namespace
{
// The device keeps its framebuffer binding, viewport and enabled tests cached and does not see
// what the present changes: they are put back as they were, or the next frame would render
// into the presentable buffer while the copied and captured target keeps the first frame.
class DeviceBindingKeeper
{
public:
    explicit DeviceBindingKeeper(VeltaDisplaySurfaceGLES* surface) : m_Surface(surface)
    {
        GlesContextAutoRestore restore(m_Surface->context.get());
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_Framebuffer);
        glGetIntegerv(GL_VIEWPORT, m_Viewport);
        for (std::size_t i = 0; i < kCapabilities.size(); ++i)
            m_Enabled[i] = glIsEnabled(kCapabilities[i]) == GL_TRUE;
    }
    ~DeviceBindingKeeper()
    {
        GlesContextAutoRestore restore(m_Surface->context.get());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_Framebuffer));
        glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
        for (std::size_t i = 0; i < kCapabilities.size(); ++i)
            (m_Enabled[i] ? glEnable : glDisable)(kCapabilities[i]);
    }
    DeviceBindingKeeper(const DeviceBindingKeeper&) = delete;
    DeviceBindingKeeper& operator=(const DeviceBindingKeeper&) = delete;

private:
    static constexpr std::array<GLenum, 5> kCapabilities = {
        GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE};
    VeltaDisplaySurfaceGLES* m_Surface;
    GLint m_Framebuffer = 0;
    GLint m_Viewport[4] = {};
    std::array<bool, 5> m_Enabled = {};
};
} // namespace

void PreparePresentGLES(VeltaDisplaySurfaceGLES* surface)
{
    // Without its own context nothing of the surface exists to resolve.
    if (!surface->context)
        return;
    const DeviceBindingKeeper keeper(surface);
    {
        GlesContextAutoRestore restore(surface->context.get());
        if (Multisampled(surface) && surface->msaaFB != 0)
        {
            const std::uint32_t destination =
                surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
            BindFramebuffer(surface, kReadFramebuffer, surface->msaaFB);
            BindFramebuffer(surface, kDrawFramebuffer, destination);
            const GLenum depthAndStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            Invalidate(surface, kReadFramebuffer, 2, depthAndStencil);
            const GLint width = static_cast<GLint>(surface->targetW);
            const GLint height = static_cast<GLint>(surface->targetH);
            if (ContextApi(surface) >= 3)
            {
                glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
            }
            else
            {
                auto resolve = reinterpret_cast<PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC>(
                    eglGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
                if (resolve != nullptr)
                    resolve();
            }
        }
        if (surface->allowScreenshot && IsScreenshotPending())
        {
            BindFramebuffer(surface, kReadFramebuffer,
                            surface->targetFB != 0 ? surface->targetFB : surface->systemFB);
            CaptureScreenshotBeforePresent();
        }
    }
    NotifyFrameResolved();
    if (surface->targetColorRT != 0)
    {
        // The presentable buffer is the default framebuffer of the surface's own context, so
        // the copy runs there.
        GlesContextAutoRestore restore(surface->context.get());
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            StopOnMisuse("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        RenderSurfaceBase* source = surface->resolvedColorBuffer != nullptr
                                        ? surface->resolvedColorBuffer
                                        : surface->engineColorBuffer;
        BlitToBackbuffer(source, surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (ContextApi(surface) >= 3 || s_Capabilities.discard)
    {
        GlesContextAutoRestore restore(surface->context.get());
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFB != 0)
        {
            BindFramebuffer(surface, kReadFramebuffer, surface->msaaFB);
            Invalidate(surface, kReadFramebuffer, 3, all);
        }
        if (surface->targetFB != 0)
        {
            BindFramebuffer(surface, kDrawFramebuffer, surface->targetFB);
            Invalidate(surface, kDrawFramebuffer, 3, all);
        }
        // A default framebuffer names its buffers without "attachment".
        const GLenum depthAndStencil[] = {GL_DEPTH, GL_STENCIL};
        BindFramebuffer(surface, kDrawFramebuffer, surface->systemFB);
        Invalidate(surface, kDrawFramebuffer, 2, depthAndStencil);
    }
}

void PresentGLES(VeltaDisplaySurfaceGLES* surface)
{
    if (!surface->context || !surface->drawable)
        return;
    GlesContextAutoRestore restore(surface->context.get());
    surface->drawable->SwapBuffers();
}

void ClearEngineBuffersGLES(VeltaDisplaySurfaceGLES* surface, float red, float green, float blue,
                            float alpha)
{
    if (surface->engineColorBuffer == nullptr || !surface->context)
        return;
    GlesContextAutoRestore restore(surface->context.get());
    SetRenderTargetSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
    glClearColor(red, green, blue, alpha);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
