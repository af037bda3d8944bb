#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GlContext;
struct RenderingSurfaceParams;
struct SDL_Window;
struct VeltaDisplaySurfaceBase;
struct VeltaDisplaySurfaceGLES;
struct VeltaDisplaySurfaceMTL;

// One screen as the platform reports it; the display manager tells screens apart by identity.
// The size is the current mode's, in pixels; scale and nativeScale are the points-to-pixels
// factors (a nativeScale that is NaN or 0 reads as 1; answersNativeScale false: the screen has
// no native scale and its scale serves).
struct DisplayScreen
{
    int pixelWidth = 0;
    int pixelHeight = 0;
    float scale = 1.0f;
    float nativeScale = 1.0f;
    bool answersNativeScale = true;
};

// The platform's screens, main screen first. Without a list set, the display manager sees one
// main screen: SDL's first display mode when SDL video runs, else 1280 x 720.
void SetPlatformScreens(std::vector<std::shared_ptr<DisplayScreen>> screens);
std::vector<std::shared_ptr<DisplayScreen>> PlatformScreens();

// Where the engine hears of the displays: the display list (main first, at most 8) and that a
// screen's surface was rebuilt. Null receivers hear nothing.
using DisplayListReceiver = void (*)(DisplayScreen* const* screens, int count);
using DisplaySurfaceRecreatedReceiver = void (*)(DisplayScreen* screen);
void SetDisplayListReceiver(DisplayListReceiver receiver);
void SetDisplaySurfaceRecreatedReceiver(DisplaySurfaceRecreatedReceiver receiver);

// What one screen needs: its window (null for a screen shown off screen), the size of its view,
// and its display surface, which it makes and rebuilds on request. Main thread only.
class DisplayConnection
{
public:
    explicit DisplayConnection(std::shared_ptr<DisplayScreen> screen);
    // Destroys the surface's system surface, target, depth buffer and engine handles.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main display's window and view, made by the application: the view's size in points
    // (each side rounded to the nearest whole point) times `contentScale` is the presentable
    // size. With a window, the view's size follows the window's.
    void CreateWithWindow(SDL_Window* window, double viewWidth, double viewHeight,
                          float contentScale);
    // Another screen's view, off screen, of the screen's size. Misuse on the main screen stops
    // the process.
    void CreateView(bool useForRendering, bool showRightAway = true);
    // The view's size changed (a resize, an orientation change); the next rebuild takes it.
    void SetViewSize(double viewWidth, double viewHeight);
    bool HasView() const { return m_HasView; }

    // Makes the surface record: on GL ES with its own context, shared with the selected API's
    // context; on Metal with a layer (shown in the window when it was made for Vulkan, else off
    // screen) on the back end's device, which must exist by then.
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Presents the surface; a requested rendering size is applied after it.
    void Present();
    void RequestRenderingResolution(double width, double height);
    // Rebuilds the surface at the requested rendering size, when one is pending. The GL ES
    // present does it; on Metal the main thread calls it before each frame.
    void ApplyRequestedResolution();

    DisplayScreen* Screen() const { return m_Screen.get(); }
    SDL_Window* Window() const { return m_Window; }
    double ScreenWidth() const { return m_ScreenWidth; }
    double ScreenHeight() const { return m_ScreenHeight; }
    VeltaDisplaySurfaceBase* Surface() const;
    VeltaDisplaySurfaceGLES* SurfaceGLES() const;
    VeltaDisplaySurfaceMTL* SurfaceMTL() const;
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }

private:
    friend class DisplayManager;
    void ViewPixelSize(double* width, double* height) const;
    void InitRenderingMetal();
    void RebuildMetalSurface(bool systemChanged, bool targetChanged, bool depthChanged);
    void RebuildGlesSurface(bool systemChanged, bool renderChanged, bool msaaChanged,
                            bool depthChanged, bool readableChanged);

    std::shared_ptr<DisplayScreen> m_Screen;
    SDL_Window* m_Window = nullptr;
    bool m_HasView = false;
    double m_ViewWidth = 0.0;
    double m_ViewHeight = 0.0;
    float m_ContentScale = 1.0f;
    double m_ScreenWidth = 0.0;
    double m_ScreenHeight = 0.0;
    std::unique_ptr<VeltaDisplaySurfaceGLES> m_Surface;
    // The Metal form, made instead of the GL ES one when Metal is the selected API.
    std::unique_ptr<VeltaDisplaySurfaceMTL> m_SurfaceMTL;
    bool m_NeedRecreateSurface = false;
    double m_RequestedWidth = -1.0;
    double m_RequestedHeight = -1.0;
    // Set when the screen disconnected while someone still held the connection.
    bool m_Gone = false;
};

// The registry of screens: one connection per connected screen, the main one first. Main
// thread only.
class DisplayManager
{
public:
    // Makes the shared instance; a second call stops the process.
    static void Initialize();
    // The shared instance, made on first use.
    static DisplayManager& Instance();
    static bool HasInstance();
    // Ends the shared instance and its connections (shutdown and tests).
    static void DestroyInstance();

    ~DisplayManager();

    DisplayConnection* MainDisplay() const;
    DisplayScreen* MainScreen() const { return m_MainScreen; }
    int DisplayCount() const { return static_cast<int>(m_Connections.size()); }
    // The screen's connection, or null.
    DisplayConnection* Display(const DisplayScreen* screen) const;
    bool DisplayAvailable(const DisplayScreen* screen) const;
    void RegisterScreen(std::shared_ptr<DisplayScreen> screen);

    // Main first, then the others in registration order; at most 8.
    void UpdateDisplayListInVelta();
    // Calls the function with each connection that has a surface, in registration order. A
    // connection whose screen disconnects meanwhile is skipped and ends after the walk.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& function);
    // Frame start and end have work only on Metal: each surface takes its drawable, and lets it
    // go.
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();

    void ScreenDidConnect(std::shared_ptr<DisplayScreen> screen);
    // Detaches the engine from the screen's buffers, then ends its connection.
    void ScreenDidDisconnect(const DisplayScreen* screen);

private:
    DisplayManager();

    std::vector<std::shared_ptr<DisplayConnection>> m_Connections;
    DisplayScreen* m_MainScreen = nullptr;
};

// The display services for the engine.
void ShellDisplaySystemSize(const DisplayScreen* screen, int* width, int* height);
void ShellDisplayRenderingSize(const DisplayScreen* screen, int* width, int* height);
GlContext* ShellMainDisplayGlesContext();
void ShellStartFrameRendering();
void ShellEndFrameRendering();
// At engine shutdown: destroys the engine handles of every display that has a surface.
void ShellEnumerateDisplays();
float ScreenScaleFactor(const DisplayScreen* screen);
// Installs the display services behind the engine's GL ES context glue: the main display's
// rendering set-up, its context, and a present of every display.
void InstallGlesShellServices();
// Installs the display services the Metal back end calls on its own thread: the frame start and
// the present of every display, and the main display's engine surfaces.
void InstallMetalShellServices();
// Builds a display's view and surface when it has none (another screen's first size query),
// then makes the main display's context current again.
void EnsureDisplaySurface(DisplayConnection* connection);
