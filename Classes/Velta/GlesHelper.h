#pragma once

#include <cstdint>
#include <memory>

class GlContext;
class GlDrawable;
struct RenderSurfaceBase;
struct SDL_Window;

// The display surface record shared by every rendering API: the engine handles that wrap the
// surface's buffers, the sizes, and the settings it was built with.
struct VeltaDisplaySurfaceBase
{
    // What the engine renders into and with.
    RenderSurfaceBase* engineColorBuffer = nullptr;
    RenderSurfaceBase* engineDepthBuffer = nullptr;
    // The presentable pair; set only while rendering goes through a separate target.
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    // A CPU-readable target's platform objects; this platform has none, a readable target is a
    // plain texture.
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    void* cvPixelBuffer = nullptr;
    // Rendering size and presentable size, in pixels.
    std::uint32_t targetW = 0;
    std::uint32_t targetH = 0;
    std::uint32_t systemW = 0;
    std::uint32_t systemH = 0;
    // Below 2: no multisampling.
    std::int32_t msaaSamples = 0;
    std::int32_t useCVTextureCache = 0;
    std::int32_t srgb = 0;
    std::int32_t disableDepthAndStencil = 0;
    // A pending screen capture may be taken from this surface.
    std::int32_t allowScreenshot = 0;
    std::int32_t api = 0;
};

// The GL ES form. The presentable buffer is the drawable's own colour buffer, which a context
// reaches as its default framebuffer: systemFB is therefore 0 and systemColorRB has no name,
// and whether the presentable buffer exists is whether `drawable` does (HasSystemSurfaceGLES).
// With no off-screen target and no multisampling, the drawable's own depth and stencil serve
// the engine and depthRB stays 0.
struct VeltaDisplaySurfaceGLES : VeltaDisplaySurfaceBase
{
    // The window whose surface the drawable is; null for an off-screen drawable.
    SDL_Window* layer = nullptr;
    std::shared_ptr<GlContext> context;
    std::unique_ptr<GlDrawable> drawable;
    std::uint32_t systemFB = 0;
    std::uint32_t systemColorRB = 0;
    std::uint32_t targetFB = 0;
    std::uint32_t targetColorRT = 0;
    std::uint32_t msaaFB = 0;
    std::uint32_t msaaColorRB = 0;
    RenderSurfaceBase* resolvedColorBuffer = nullptr;
    std::uint32_t depthRB = 0;
    std::uint32_t colorFormat = 0;
    std::uint32_t depthFormat = 0;

    VeltaDisplaySurfaceGLES();
    ~VeltaDisplaySurfaceGLES();
};

// What a caller passes to rebuild a surface. renderW or renderH of 0 or less: the presentable
// size.
struct RenderingSurfaceParams
{
    std::int32_t msaaSampleCount = 0;
    std::int32_t renderW = -1;
    std::int32_t renderH = -1;
    std::int32_t srgb = 0;
    std::int32_t disableDepthAndStencil = 0;
    std::int32_t useCVTextureCache = 0;
};

// The capabilities that InitRenderingGLES probes; all false before it ran.
struct GlesCapabilities
{
    bool discard = false;
    bool multisampling = false;
    bool packedDepthStencil = false;
};
const GlesCapabilities& GetGlesCapabilities();
// Multisampling support as the Metal path would set it (and tests).
void SetMultisamplingSupported(bool supported);
// Replaces the probed capabilities (a device without an extension, in tests).
void OverrideGlesCapabilities(const GlesCapabilities& capabilities);
void ResetGlesCapabilities();

// The capability probe, once graphics are initialised, on the selected API's context. A
// selected API other than GL ES 2 or 3 stops the process.
void InitRenderingGLES();

// A context made on the process's display: in the parent's share group and of its version when
// there is a parent, else of `api`. Null (printed) when EGL makes none.
std::shared_ptr<GlContext> CreateSharedGlesContext(const GlContext* parent, int api);
// Makes the context current (null: none).
void ShellSetGlesContext(GlContext* context);
GlContext* ShellCurrentGlesContext();

// Told whenever a GlesContextAutoRestore switches the current context (the engine's GL layer
// listens); null for none.
using GlesContextNotifier = void (*)(GlContext* context);
void SetGlesContextNotifier(GlesContextNotifier notifier);

// Told once per surface and frame when its rendering has been resolved, off the surface's
// context, before it is copied into the presentable buffer (the render delegate listens);
// null for none.
using FrameResolvedHandler = void (*)();
void SetFrameResolvedHandler(FrameResolvedHandler handler);
// Tells the handler, when there is one.
void NotifyFrameResolved();

// Makes a context current for its lifetime and restores the previous one; nothing switches when
// it is current already, or for a surface that is not a GL ES surface.
class GlesContextAutoRestore
{
public:
    explicit GlesContextAutoRestore(GlContext* context);
    explicit GlesContextAutoRestore(const VeltaDisplaySurfaceBase* surface);
    ~GlesContextAutoRestore();
    GlesContextAutoRestore(const GlesContextAutoRestore&) = delete;
    GlesContextAutoRestore& operator=(const GlesContextAutoRestore&) = delete;

private:
    void Enter(GlContext* context);

    GlContext* m_Previous = nullptr;
    GlContext* m_Context = nullptr;
    bool m_Switched = false;
};

// The presentable buffer: the drawable of systemW x systemH (the window's own surface when the
// surface has a window) bound to the surface's context.
void CreateSystemSurfaceGLES(VeltaDisplaySurfaceGLES* surface);
void DestroySystemSurfaceGLES(VeltaDisplaySurfaceGLES* surface);
bool HasSystemSurfaceGLES(const VeltaDisplaySurfaceGLES* surface);
// The off-screen target (when the sizes differ or a readable target is asked for) and the
// multisampled buffer.
void CreateTargetSurfaceGLES(VeltaDisplaySurfaceGLES* surface);
void DestroyTargetSurfaceGLES(VeltaDisplaySurfaceGLES* surface);
void CreateDepthBufferGLES(VeltaDisplaySurfaceGLES* surface);
void DestroyDepthBufferGLES(VeltaDisplaySurfaceGLES* surface);
// The engine handles of the buffers, existing handles reused.
void CreateEngineBuffersGLES(VeltaDisplaySurfaceGLES* surface);
void DestroyEngineBuffersGLES(VeltaDisplaySurfaceGLES* surface);
// Every frame: resolve multisampling, copy the target into the presentable buffer, discard
// what need not be kept; then present.
void PreparePresentGLES(VeltaDisplaySurfaceGLES* surface);
void PresentGLES(VeltaDisplaySurfaceGLES* surface);

// The frame that is presented until the engine renders its own: the engine's colour buffer
// (and depth and stencil) cleared, colour to the given RGBA.
void ClearEngineBuffersGLES(VeltaDisplaySurfaceGLES* surface, float red, float green, float blue,
                            float alpha);
