#include "Classes/Velta/DisplayManager.h"

#include "Classes/Velta/GlesHelper.h"
#include "Classes/Velta/MetalHelper.h"
#include "Classes/VeltaAppController.h"
#include "Platform/GL/GlContext.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplayServices.h"
#include "Runtime/Player/GlesContextGlue.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Player/RenderBufferServicesMetal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kMaxDisplaysInEngine = 8;

std::vector<std::shared_ptr<DisplayScreen>> s_PlatformScreens;
DisplayListReceiver s_DisplayListReceiver = nullptr;
DisplaySurfaceRecreatedReceiver s_SurfaceRecreatedReceiver = nullptr;
DisplayManager* s_Instance = nullptr;

[[noreturn]] void StopOnMisuse(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::abort();
}

std::shared_ptr<DisplayScreen> DefaultMainScreen()
{
    auto screen = std::make_shared<DisplayScreen>();
    screen->pixelWidth = 1280;
    screen->pixelHeight = 720;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetCurrentDisplayMode(0, &mode) == 0)
    {
        screen->pixelWidth = mode.w;
        screen->pixelHeight = mode.h;
    }
    return screen;
}

void TearDownSurface(VeltaDisplaySurfaceMTL* surface)
{
    // Waits, behind the threaded client, until the render thread is done with the surface.
    CurrentMetalBackEnd();
    EndFrameRenderingMTL(surface);
    DestroySystemSurfaceMTL(surface);
    DestroyTargetSurfaceMTL(surface);
    DestroyDepthBufferMTL(surface);
    DestroyEngineBuffersMTL(surface);
}

void TearDownSurface(VeltaDisplaySurfaceGLES* surface)
{
    GlesContextAutoRestore restore(surface->context.get());
    DestroySystemSurfaceGLES(surface);
    DestroyTargetSurfaceGLES(surface);
    DestroyDepthBufferGLES(surface);
    DestroyEngineBuffersGLES(surface);
}
} // namespace

void SetPlatformScreens(std::vector<std::shared_ptr<DisplayScreen>> screens)
{
    s_PlatformScreens = std::move(screens);
}

std::vector<std::shared_ptr<DisplayScreen>> PlatformScreens()
{
    if (s_PlatformScreens.empty())
        s_PlatformScreens.push_back(DefaultMainScreen());
    return s_PlatformScreens;
}

void SetDisplayListReceiver(DisplayListReceiver receiver)
{
    s_DisplayListReceiver = receiver;
}

void SetDisplaySurfaceRecreatedReceiver(DisplaySurfaceRecreatedReceiver receiver)
{
    s_SurfaceRecreatedReceiver = receiver;
}

float ScreenScaleFactor(const DisplayScreen* screen)
{
    if (screen == nullptr)
        return 1.0f;
    if (!screen->answersNativeScale)
        return screen->scale;
    if (std::isnan(screen->nativeScale) || screen->nativeScale == 0.0f)
        return 1.0f;
    return screen->nativeScale;
}

// --- DisplayConnection ---

DisplayConnection::DisplayConnection(std::shared_ptr<DisplayScreen> screen)
    : m_Screen(std::move(screen))
{
    m_ScreenWidth = m_Screen->pixelWidth;
    m_ScreenHeight = m_Screen->pixelHeight;
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface)
        TearDownSurface(m_Surface.get());
    if (m_SurfaceMTL)
        TearDownSurface(m_SurfaceMTL.get());
}

void DisplayConnection::ViewPixelSize(double* width, double* height) const
{
    double viewWidth = m_ViewWidth;
    double viewHeight = m_ViewHeight;
    if (m_Window != nullptr)
    {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(m_Window, &w, &h);
        viewWidth = w;
        viewHeight = h;
    }
    *width = std::round(viewWidth) * m_ContentScale;
    *height = std::round(viewHeight) * m_ContentScale;
}

void DisplayConnection::CreateWithWindow(SDL_Window* window, double viewWidth, double viewHeight,
                                         float contentScale)
{
    m_Window = window;
    m_ViewWidth = viewWidth;
    m_ViewHeight = viewHeight;
    m_ContentScale = contentScale > 0.0f ? contentScale : 1.0f;
    m_HasView = true;
    ViewPixelSize(&m_ScreenWidth, &m_ScreenHeight);
}

void DisplayConnection::CreateView(bool, bool)
{
    if (s_Instance != nullptr && m_Screen.get() == s_Instance->MainScreen())
        StopOnMisuse(
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    if (m_HasView)
        return;
    // Another screen is shown off screen: its view has the screen's bounds.
    const float scale = ScreenScaleFactor(m_Screen.get());
    CreateWithWindow(nullptr, m_Screen->pixelWidth / scale, m_Screen->pixelHeight / scale, scale);
}

void DisplayConnection::SetViewSize(double viewWidth, double viewHeight)
{
    m_ViewWidth = viewWidth;
    m_ViewHeight = viewHeight;
}

VeltaDisplaySurfaceBase* DisplayConnection::Surface() const
{
    if (m_SurfaceMTL)
        return m_SurfaceMTL.get();
    return m_Surface.get();
}

VeltaDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    return m_Surface.get();
}

VeltaDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    return m_SurfaceMTL.get();
}

void DisplayConnection::InitRenderingMetal()
{
    MTLDevice* device = CurrentMetalDevice();
    if (device == nullptr)
        return;
    MTLRef<CAMetalLayer> layer = MTLRef<CAMetalLayer>::Adopt(new CAMetalLayer());
    // A window made for another API cannot show Vulkan images: its layer stays off screen.
    if (m_Window != nullptr && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_VULKAN) != 0)
        layer->setWindow(m_Window);
    m_SurfaceMTL = std::make_unique<VeltaDisplaySurfaceMTL>(layer.get(), device);
}

void DisplayConnection::InitRendering()
{
    if (m_Surface || m_SurfaceMTL)
        return;
    if (VeltaSelectedRenderingAPI() == apiMetal)
        return InitRenderingMetal();
    auto surface = std::make_unique<VeltaDisplaySurfaceGLES>();
    surface->api = VeltaSelectedRenderingAPI();
    surface->layer = m_Window;
    GlContext* primary = ShellGlesContext();
    surface->context = CreateSharedGlesContext(primary, surface->api);
    m_Surface = std::move(surface);
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    VeltaDisplaySurfaceBase* base = Surface();
    if (base == nullptr)
        return;
    ViewPixelSize(&m_ScreenWidth, &m_ScreenHeight);
    const auto newW = static_cast<std::uint32_t>(std::max(m_ScreenWidth, 0.0));
    const auto newH = static_cast<std::uint32_t>(std::max(m_ScreenHeight, 0.0));
    const bool multisampling = m_SurfaceMTL ? GetMetalRenderingCapabilities().multisampling
                                            : GetGlesCapabilities().multisampling;

    const bool systemChanged = newW != base->systemW || newH != base->systemH;
    const bool msaaChanged = multisampling && base->msaaSamples != params.msaaSampleCount;
    const bool renderChanged =
        (params.renderW > 0 && static_cast<std::uint32_t>(params.renderW) != base->targetW) ||
        (params.renderH > 0 && static_cast<std::uint32_t>(params.renderH) != base->targetH) ||
        (params.renderW <= 0 && base->targetW != base->systemW) ||
        (params.renderH <= 0 && base->targetH != base->systemH);
    const bool depthChanged = base->disableDepthAndStencil != params.disableDepthAndStencil;
    const bool readableChanged = base->useCVTextureCache != params.useCVTextureCache;

    base->systemW = newW;
    base->systemH = newH;
    base->targetW = params.renderW > 0 ? static_cast<std::uint32_t>(params.renderW) : newW;
    base->targetH = params.renderH > 0 ? static_cast<std::uint32_t>(params.renderH) : newH;
    base->msaaSamples = multisampling ? params.msaaSampleCount : 0;
    base->srgb = params.srgb;
    base->disableDepthAndStencil = params.disableDepthAndStencil;
    base->useCVTextureCache = params.useCVTextureCache;

    if (m_SurfaceMTL)
        RebuildMetalSurface(systemChanged, systemChanged || renderChanged || msaaChanged || readableChanged,
                            systemChanged || renderChanged || msaaChanged || depthChanged);
    else
        RebuildGlesSurface(systemChanged, renderChanged, msaaChanged, depthChanged, readableChanged);
    if (s_SurfaceRecreatedReceiver != nullptr)
        s_SurfaceRecreatedReceiver(m_Screen.get());
}

void DisplayConnection::RebuildMetalSurface(bool systemChanged, bool targetChanged, bool depthChanged)
{
    // Behind the threaded client this waits until the render thread is idle: the surface is
    // rebuilt while no frame uses it.
    if (CurrentMetalBackEnd() == nullptr)
        return;
    VeltaDisplaySurfaceMTL* surface = m_SurfaceMTL.get();
    const MTLPixelFormat wantedFormat = surface->srgb ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
    const bool rebuildSystem = systemChanged || surface->colorFormat != static_cast<std::uint32_t>(wantedFormat);
    if (rebuildSystem)
        CreateSystemSurfaceMTL(surface);
    if (targetChanged)
        CreateTargetSurfaceMTL(surface);
    if (depthChanged || surface->depthRB == nullptr)
        CreateDepthBufferMTL(surface);
    CreateEngineBuffersMTL(surface);
}

void DisplayConnection::RebuildGlesSurface(bool systemChanged, bool renderChanged, bool msaaChanged,
                                           bool depthChanged, bool readableChanged)
{
    VeltaDisplaySurfaceGLES* surface = m_Surface.get();
    GlesContextAutoRestore restore(surface->context.get());
    const bool rebuildSystem = systemChanged || !HasSystemSurfaceGLES(surface);
    if (rebuildSystem)
        CreateSystemSurfaceGLES(surface);
    const bool rebuildTarget = systemChanged || renderChanged || msaaChanged || readableChanged;
    if (rebuildTarget)
        CreateTargetSurfaceGLES(surface);
    if (systemChanged || renderChanged || msaaChanged || depthChanged)
        CreateDepthBufferGLES(surface);
    if (rebuildTarget || rebuildSystem)
        CreateEngineBuffersGLES(surface);
}

void DisplayConnection::Present()
{
    // On Metal this runs on the back end's thread: the requested rendering size is applied by
    // the main thread before its next frame.
    if (m_SurfaceMTL)
    {
        PreparePresentMTL(m_SurfaceMTL.get());
        PresentMTL(m_SurfaceMTL.get());
        return;
    }
    if (!m_Surface)
        return;
    PreparePresentGLES(m_Surface.get());
    PresentGLES(m_Surface.get());
    ApplyRequestedResolution();
}

void DisplayConnection::ApplyRequestedResolution()
{
    const VeltaDisplaySurfaceBase* surface = Surface();
    if (!m_NeedRecreateSurface || surface == nullptr)
        return;
    RenderingSurfaceParams params;
    params.msaaSampleCount = surface->msaaSamples;
    params.renderW = static_cast<std::int32_t>(m_RequestedWidth);
    params.renderH = static_cast<std::int32_t>(m_RequestedHeight);
    params.srgb = surface->srgb;
    params.disableDepthAndStencil = surface->disableDepthAndStencil;
    params.useCVTextureCache =
        surface->useCVTextureCache || surface->cvTextureCache != nullptr ? 1 : 0;
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    m_RequestedWidth = surface->targetW;
    m_RequestedHeight = surface->targetH;
}

void DisplayConnection::RequestRenderingResolution(double width, double height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

// --- DisplayManager ---

void DisplayManager::Initialize()
{
    if (s_Instance != nullptr)
        StopOnMisuse("[DisplayManager Initialize] called after creating handler");
    s_Instance = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new DisplayManager();
    return *s_Instance;
}

bool DisplayManager::HasInstance()
{
    return s_Instance != nullptr;
}

void DisplayManager::DestroyInstance()
{
    delete s_Instance;
    s_Instance = nullptr;
}

DisplayManager::DisplayManager()
{
    const std::vector<std::shared_ptr<DisplayScreen>> screens = PlatformScreens();
    m_MainScreen = screens.front().get();
    for (const std::shared_ptr<DisplayScreen>& screen : screens)
        RegisterScreen(screen);
}

DisplayManager::~DisplayManager()
{
    // Other displays first, so that the main display's context outlives theirs.
    while (!m_Connections.empty())
        m_Connections.pop_back();
}

DisplayConnection* DisplayManager::MainDisplay() const
{
    return Display(m_MainScreen);
}

DisplayConnection* DisplayManager::Display(const DisplayScreen* screen) const
{
    for (const std::shared_ptr<DisplayConnection>& connection : m_Connections)
    {
        if (connection->Screen() == screen)
            return connection.get();
    }
    return nullptr;
}

bool DisplayManager::DisplayAvailable(const DisplayScreen* screen) const
{
    return Display(screen) != nullptr;
}

void DisplayManager::RegisterScreen(std::shared_ptr<DisplayScreen> screen)
{
    if (!screen || DisplayAvailable(screen.get()))
        return;
    m_Connections.push_back(std::make_shared<DisplayConnection>(std::move(screen)));
}

void DisplayManager::UpdateDisplayListInVelta()
{
    std::vector<DisplayScreen*> list;
    if (MainDisplay() != nullptr)
        list.push_back(m_MainScreen);
    for (const std::shared_ptr<DisplayConnection>& connection : m_Connections)
    {
        if (list.size() >= kMaxDisplaysInEngine)
            break;
        if (connection->Screen() != m_MainScreen)
            list.push_back(connection->Screen());
    }
    if (s_DisplayListReceiver != nullptr)
        s_DisplayListReceiver(list.data(), static_cast<int>(list.size()));
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& function)
{
    // The walk holds every connection, so one that leaves the map meanwhile ends after it.
    const std::vector<std::shared_ptr<DisplayConnection>> connections = m_Connections;
    for (const std::shared_ptr<DisplayConnection>& connection : connections)
    {
        if (!connection->m_Gone && connection->Surface() != nullptr)
            function(*connection);
    }
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (VeltaDisplaySurfaceMTL* surface = connection.SurfaceMTL())
                StartFrameRenderingMTL(surface);
        });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (VeltaDisplaySurfaceMTL* surface = connection.SurfaceMTL())
                EndFrameRenderingMTL(surface);
        });
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& connection) { connection.Present(); });
}

void DisplayManager::ScreenDidConnect(std::shared_ptr<DisplayScreen> screen)
{
    RegisterScreen(std::move(screen));
    UpdateDisplayListInVelta();
}

void DisplayManager::ScreenDidDisconnect(const DisplayScreen* screen)
{
    auto found = std::find_if(m_Connections.begin(), m_Connections.end(),
                              [screen](const std::shared_ptr<DisplayConnection>& connection)
                              { return connection->Screen() == screen; });
    if (found == m_Connections.end())
        return;
    std::shared_ptr<DisplayConnection> connection = *found;
    if (VeltaDisplaySurfaceGLES* surface = connection->SurfaceGLES())
    {
        GlesContextAutoRestore restore(surface->context.get());
        ReleaseCamerasTargeting(surface->engineColorBuffer, surface->engineDepthBuffer);
    }
    connection->m_Gone = true;
    m_Connections.erase(found);
    if (screen == m_MainScreen)
        m_MainScreen = nullptr;
    connection.reset();
    UpdateDisplayListInVelta();
}

// --- Plain functions ---

void EnsureDisplaySurface(DisplayConnection* connection)
{
    if (connection == nullptr)
        return;
    if (!connection->HasView())
        connection->CreateView(true);
    const VeltaDisplaySurfaceGLES* surface = connection->SurfaceGLES();
    if (surface != nullptr && HasSystemSurfaceGLES(surface))
        return;
    const VeltaDisplaySurfaceMTL* metal = connection->SurfaceMTL();
    if (metal != nullptr && metal->engineColorBuffer != nullptr)
        return;
    RenderingSurfaceParams params;
    params.msaaSampleCount = 0;
    params.renderW = -1;
    params.renderH = -1;
    params.srgb = IsLinearColorSpace() ? 1 : 0;
    params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers() ? 1 : 0;
    params.useCVTextureCache = 0;
    connection->RecreateSurface(params);
    ShellSetGlesContext(ShellMainDisplayGlesContext());
}

void ShellDisplaySystemSize(const DisplayScreen* screen, int* width, int* height)
{
    DisplayConnection* connection =
        DisplayManager::HasInstance() ? DisplayManager::Instance().Display(screen) : nullptr;
    EnsureDisplaySurface(connection);
    const VeltaDisplaySurfaceBase* surface = connection ? connection->Surface() : nullptr;
    *width = surface ? static_cast<int>(surface->systemW) : 0;
    *height = surface ? static_cast<int>(surface->systemH) : 0;
}

void ShellDisplayRenderingSize(const DisplayScreen* screen, int* width, int* height)
{
    DisplayConnection* connection =
        DisplayManager::HasInstance() ? DisplayManager::Instance().Display(screen) : nullptr;
    EnsureDisplaySurface(connection);
    const VeltaDisplaySurfaceBase* surface = connection ? connection->Surface() : nullptr;
    *width = surface ? static_cast<int>(surface->targetW) : 0;
    *height = surface ? static_cast<int>(surface->targetH) : 0;
}

GlContext* ShellMainDisplayGlesContext()
{
    if (!DisplayManager::HasInstance())
        return nullptr;
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    VeltaDisplaySurfaceGLES* surface = main ? main->SurfaceGLES() : nullptr;
    return surface ? surface->context.get() : nullptr;
}

void ShellStartFrameRendering()
{
    if (DisplayManager::HasInstance())
        DisplayManager::Instance().StartFrameRendering();
}

void ShellEndFrameRendering()
{
    if (DisplayManager::HasInstance())
        DisplayManager::Instance().EndFrameRendering();
}

void ShellEnumerateDisplays()
{
    if (!DisplayManager::HasInstance())
        return;
    DisplayManager::Instance().EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (VeltaDisplaySurfaceMTL* metal = connection.SurfaceMTL())
                return DestroyEngineBuffersMTL(metal);
            VeltaDisplaySurfaceGLES* surface = connection.SurfaceGLES();
            GlesContextAutoRestore restore(surface->context.get());
            DestroyEngineBuffersGLES(surface);
        });
}

void InstallGlesShellServices()
{
    GlesShellServices services;
    services.initRendering = []
    {
        if (DisplayConnection* main = DisplayManager::Instance().MainDisplay())
            main->InitRendering();
    };
    services.mainDisplayContext = &ShellMainDisplayGlesContext;
    // Through the application delegate, which drops the present while the app is inactive.
    services.presentFrame = [](const VeltaFrameStats& stats) { ShellPresentFrame(&stats); };
    SetGlesShellServices(services);
}

void InstallMetalShellServices()
{
    MetalDisplayServices services;
    services.startFrame = [] { ShellStartFrameRendering(); };
    // Through the application delegate, which drops the present while the app is inactive; the
    // drawables go either way.
    services.presentFrame = []
    {
        ShellPresentFrame(nullptr);
        ShellEndFrameRendering();
    };
    services.mainRenderSurfaces = [](RenderSurfaceBase** color, RenderSurfaceBase** depth)
    {
        DisplayConnection* main = DisplayManager::HasInstance() ? DisplayManager::Instance().MainDisplay() : nullptr;
        const VeltaDisplaySurfaceMTL* surface = main != nullptr ? main->SurfaceMTL() : nullptr;
        *color = surface != nullptr ? surface->engineColorBuffer : nullptr;
        *depth = surface != nullptr ? surface->engineDepthBuffer : nullptr;
    };
    SetMetalDisplayServices(services);
}
