#pragma once

#include <memory>

class GlContext;
class GlDisplay;
struct SDL_Window;

// The presentable buffer of one display: an EGL surface that a context renders into through
// its default framebuffer (GL name 0) and that SwapBuffers presents. On X11 it is the SDL
// window's own surface; with no window, or a window that has no X11 surface (SDL's offscreen
// and dummy drivers), it is a pbuffer of the asked size, shown nowhere. Main thread only.
class GlDrawable
{
public:
    // Null, with the failure printed, when EGL makes no surface. width and height (pixels,
    // above 0) size a pbuffer; a window surface takes the window's size.
    static std::unique_ptr<GlDrawable> Create(GlDisplay& display, SDL_Window* window, int width,
                                              int height);
    // Unbinds itself from the context that draws into it first.
    ~GlDrawable();
    GlDrawable(const GlDrawable&) = delete;
    GlDrawable& operator=(const GlDrawable&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool IsWindowSurface() const { return m_Window != nullptr; }
    SDL_Window* Window() const { return m_Window; }
    GlDisplay& Display() const { return m_Display; }
    // The EGLSurface.
    void* Handle() const { return m_Surface; }
    // The context whose default framebuffer this is, or null.
    GlContext* BoundContext() const { return m_BoundContext; }

    // Presents the buffer; its context must be current. False (printed) when EGL refuses.
    bool SwapBuffers();

private:
    friend class GlContext;
    GlDrawable(GlDisplay& display, void* surface, SDL_Window* window, int width, int height);

    GlDisplay& m_Display;
    void* m_Surface;
    SDL_Window* m_Window;
    int m_Width;
    int m_Height;
    GlContext* m_BoundContext = nullptr;
};
