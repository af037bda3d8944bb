#pragma once

// Where EGL finds its surfaces: Mesa's surfaceless platform (no window system; drawables are
// pbuffers rendered by llvmpipe or the GPU) or an X11 server (drawables can be windows).
enum class GlPlatform
{
    kSurfaceless,
    kX11,
};

// One initialised EGL display with the one configuration that every context and drawable of
// the process is made with: 8-bit RGBA, 24-bit depth and 8-bit stencil where the display has
// them, GL ES 2 and 3 renderable, pbuffer (and on X11 window) surfaces. Main thread only.
class GlDisplay
{
public:
    // Opens and initialises the display of the platform; null, with the failure printed, when
    // EGL cannot give one.
    static GlDisplay* Open(GlPlatform platform);
    ~GlDisplay();
    GlDisplay(const GlDisplay&) = delete;
    GlDisplay& operator=(const GlDisplay&) = delete;

    GlPlatform Platform() const { return m_Platform; }
    // The EGLDisplay and the EGLConfig.
    void* Handle() const { return m_Display; }
    void* Config() const { return m_Config; }
    // Whether the configuration can make contexts of GL ES `apiVersion` (2 or 3).
    bool SupportsApi(int apiVersion) const;
    bool HasExtension(const char* name) const;

private:
    GlDisplay(GlPlatform platform, void* display, void* config, int renderableBits);

    GlPlatform m_Platform;
    void* m_Display;
    void* m_Config;
    int m_RenderableBits;
};

// The platform for SDL's video driver name: "x11" gives X11, anything else (the offscreen and
// dummy drivers, none) the surfaceless platform.
GlPlatform GlPlatformForVideoDriver(const char* driverName);

// The process's display, opened on first use for the platform of SDL's current video driver.
// Null when it cannot be opened (the failure was printed; the next call tries again).
GlDisplay* GetGlDisplay();
// Terminates the process's display. Every context and drawable made on it must be gone.
void CloseGlDisplay();
