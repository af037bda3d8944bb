#include "Platform/GL/GlDisplay.h"

#include "Platform/GL/GlReport.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstring>
#include <string_view>

namespace
{
GlDisplay* s_Display = nullptr;

EGLDisplay OpenPlatformDisplay(GlPlatform platform)
{
    const EGLenum kind =
        platform == GlPlatform::kX11 ? EGL_PLATFORM_X11_KHR : EGL_PLATFORM_SURFACELESS_MESA;
    // EGL_DEFAULT_DISPLAY on X11 opens EGL's own connection to the default server; window ids
    // are the server's, so SDL's windows can still take surfaces from it.
    EGLDisplay display = eglGetPlatformDisplay(kind, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        ReportEglFailure("eglGetPlatformDisplay");
    return display;
}

// The first configuration that has what the surfaces need; without depth and stencil when the
// display offers none with them.
EGLConfig ChooseConfig(EGLDisplay display, GlPlatform platform, EGLint* renderableBits)
{
    const EGLint surfaceBits =
        EGL_PBUFFER_BIT | (platform == GlPlatform::kX11 ? EGL_WINDOW_BIT : 0);
    for (const EGLint renderable : {EGL_OPENGL_ES3_BIT | EGL_OPENGL_ES2_BIT, EGL_OPENGL_ES2_BIT})
    {
        for (const EGLint depth : {24, 0})
        {
            const EGLint attributes[] = {
                EGL_SURFACE_TYPE, surfaceBits, EGL_RENDERABLE_TYPE, renderable,
                EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
                EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      8,
                EGL_DEPTH_SIZE,   depth,       EGL_STENCIL_SIZE,    depth ? 8 : 0,
                EGL_NONE};
            EGLConfig config = nullptr;
            EGLint count = 0;
            if (!eglChooseConfig(display, attributes, &config, 1, &count))
            {
                ReportEglFailure("eglChooseConfig");
                return nullptr;
            }
            if (count > 0)
            {
                *renderableBits = renderable;
                return config;
            }
        }
    }
    return nullptr;
}
} // namespace

GlDisplay::GlDisplay(GlPlatform platform, void* display, void* config, int renderableBits)
    : m_Platform(platform), m_Display(display), m_Config(config), m_RenderableBits(renderableBits)
{
}

GlDisplay* GlDisplay::Open(GlPlatform platform)
{
    EGLDisplay display = OpenPlatformDisplay(platform);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        ReportEglFailure("eglInitialize");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        ReportEglFailure("eglBindAPI(EGL_OPENGL_ES_API)");
        eglTerminate(display);
        return nullptr;
    }
    EGLint renderableBits = 0;
    EGLConfig config = ChooseConfig(display, platform, &renderableBits);
    if (config == nullptr)
    {
        ReportGlFailure("no EGL configuration with 8-bit RGBA for GL ES surfaces");
        eglTerminate(display);
        return nullptr;
    }
    return new GlDisplay(platform, display, config, renderableBits);
}

GlDisplay::~GlDisplay()
{
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!eglTerminate(m_Display))
        ReportEglFailure("eglTerminate");
}

bool GlDisplay::SupportsApi(int apiVersion) const
{
    if (apiVersion == 2)
        return (m_RenderableBits & EGL_OPENGL_ES2_BIT) != 0;
    if (apiVersion == 3)
        return (m_RenderableBits & EGL_OPENGL_ES3_BIT) != 0;
    return false;
}

bool GlDisplay::HasExtension(const char* name) const
{
    const char* list = eglQueryString(m_Display, EGL_EXTENSIONS);
    if (list == nullptr || name == nullptr || *name == '\0')
        return false;
    const std::string_view wanted(name);
    for (std::string_view rest(list); !rest.empty();)
    {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == wanted)
            return true;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

GlPlatform GlPlatformForVideoDriver(const char* driverName)
{
    if (driverName != nullptr && std::strcmp(driverName, "x11") == 0)
        return GlPlatform::kX11;
    return GlPlatform::kSurfaceless;
}

GlDisplay* GetGlDisplay()
{
    if (s_Display == nullptr)
        s_Display = GlDisplay::Open(GlPlatformForVideoDriver(SDL_GetCurrentVideoDriver()));
    return s_Display;
}

void CloseGlDisplay()
{
    delete s_Display;
    s_Display = nullptr;
}
