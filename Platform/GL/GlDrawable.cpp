#include "Platform/GL/GlDrawable.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlReport.h"

#include <EGL/egl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace
{
// The window's X11 surface, or no surface when the window has no X11 window (or the display
// is not on X11), in which case the caller makes a pbuffer.
EGLSurface CreateWindowSurface(GlDisplay& display, SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window == nullptr || display.Platform() != GlPlatform::kX11)
        return EGL_NO_SURFACE;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return EGL_NO_SURFACE;
    Window native = info.info.x11.window;
    EGLSurface surface =
        eglCreatePlatformWindowSurface(display.Handle(), display.Config(), &native, nullptr);
    if (surface == EGL_NO_SURFACE)
        ReportEglFailure("eglCreatePlatformWindowSurface");
    return surface;
#else
    (void)display;
    (void)window;
    return EGL_NO_SURFACE;
#endif
}

EGLSurface CreatePbuffer(GlDisplay& display, int width, int height)
{
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display.Handle(), display.Config(), attributes);
    if (surface == EGL_NO_SURFACE)
        ReportEglFailure("eglCreatePbufferSurface");
    return surface;
}
} // namespace

GlDrawable::GlDrawable(GlDisplay& display, void* surface, SDL_Window* window, int width, int height)
    : m_Display(display), m_Surface(surface), m_Window(window), m_Width(width), m_Height(height)
{
}

std::unique_ptr<GlDrawable> GlDrawable::Create(GlDisplay& display, SDL_Window* window, int width,
                                               int height)
{
    EGLSurface surface = CreateWindowSurface(display, window);
    if (surface != EGL_NO_SURFACE)
    {
        EGLint surfaceWidth = 0;
        EGLint surfaceHeight = 0;
        eglQuerySurface(display.Handle(), surface, EGL_WIDTH, &surfaceWidth);
        eglQuerySurface(display.Handle(), surface, EGL_HEIGHT, &surfaceHeight);
        return std::unique_ptr<GlDrawable>(
            new GlDrawable(display, surface, window, surfaceWidth, surfaceHeight));
    }
    if (width <= 0 || height <= 0)
    {
        ReportGlFailure("a drawable needs a size above 0");
        return nullptr;
    }
    surface = CreatePbuffer(display, width, height);
    if (surface == EGL_NO_SURFACE)
        return nullptr;
    return std::unique_ptr<GlDrawable>(new GlDrawable(display, surface, nullptr, width, height));
}

GlDrawable::~GlDrawable()
{
    if (m_BoundContext != nullptr)
        m_BoundContext->SetDrawable(nullptr);
    if (!eglDestroySurface(m_Display.Handle(), m_Surface))
        ReportEglFailure("eglDestroySurface");
}

bool GlDrawable::SwapBuffers()
{
    if (eglSwapBuffers(m_Display.Handle(), m_Surface))
        return true;
    ReportEglFailure("eglSwapBuffers");
    return false;
}
