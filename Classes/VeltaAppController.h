#pragma once

#include "Platform/iOS/ApplicationDelegate.h"
#include "Sdk/HxSDK.h"

#include <cstdint>
#include <functional>
#include <memory>

class DisplayConnection;
class DisplayLink;
class PlayerSession;
class RenderPluginDelegate;
class VeltaView;
class VeltaViewController;
struct VeltaFrameStats;
struct SDL_Window;

// The application delegate: it starts the engine in two stages (without graphics at launch,
// with graphics at the first activation), owns the window, the engine view, the root view
// controller, the main display connection and the display link, forwards every lifecycle
// event to the engine's entry points and to the studio SDK, and performs the quit that the
// engine requests. Its rendering side (display link, repaint, API choice) and its view side
// (views, controllers, orientation) live in their own files. Main thread.
class VeltaAppController : public ApplicationDelegate, public HxSDKDelegate
{
public:
    explicit VeltaAppController(PlayerSession& session);
    ~VeltaAppController() override;

    // The running application's delegate, or null.
    static VeltaAppController* Shared();

    // Lifecycle (the application calls these).
    bool WillFinishLaunching() override { return true; }
    bool DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    bool OpenUrl(const char* url, const char* sourceApplication) override;
    void HandleEvent(const PlatformEvent& event) override;

    // Notifications.
    void DidRegisterForRemoteNotifications(const std::string& token);
    void DidFailToRegisterForRemoteNotifications(const std::string& error);
    void DidReceiveRemoteNotification(const HxDictionary& payload);
    void DidReceiveLocalNotification(const HxDictionary& notification);
    bool OpenUrlWithAnnotation(const char* url, const char* sourceApplication,
                               const char* annotation);
    std::int32_t SupportedInterfaceOrientationsForWindow() const { return 30; }

    // The second start stage, scheduled by the first activation.
    void StartVelta();
    virtual void PreStartVelta() {}
    virtual void ShouldAttachRenderDelegate() {}

    // Rendering side.
    bool Paused() const;
    void SetPaused(bool paused);
    void SelectRenderingAPI();
    int RenderingAPI() const;
    void CreateDisplayLink();
    void DestroyDisplayLink();
    void RepaintDisplayLink();
    void Repaint();
    // One turn of the current full-screen movie, drawn over the game view and presented.
    void TurnFullScreenMovie();
    void ProcessTouchEvents();
    void CallbackGfxInited();
    void CallbackPresent(const VeltaFrameStats* stats);
    void CallbackFramerateChange(int framesPerSecond);
    // The display link's frame interval for a target frame rate.
    static int FrameIntervalForRate(int framesPerSecond);
    void RunOneFrame();
    // One frame unless the engine is paused, rendered but not presented.
    void RunFrameWithoutPresent();

    // View side.
    void CreateUI();
    void ShowGameUI();
    void CheckOrientationRequest();
    void OrientInterface(int orientation);
    void OrientVelta(int orientation) { OrientInterface(orientation); }
    void TransitionToViewController(VeltaViewController* controller);
    VeltaViewController* CreateRootViewController();
    VeltaViewController* CreateRootViewControllerForOrientation(int orientation);
    void WillStartWithViewController(VeltaViewController* controller);
    void InterfaceWillChangeOrientationTo(int orientation);
    void InterfaceDidChangeOrientationFrom(int orientation);
    void UpdateAppOrientation(int orientation);
    // The device turned: the platform rotates the launch screen or the root controller (the
    // size transition from 8.0, the will/did pair before), and turns the window when the
    // controller supports the new orientation.
    void DeviceDidRotate(int orientation);
    // The device's last orientation (0 before it reported one).
    int DeviceOrientation() const { return m_DeviceOrientation; }
    // Gives the window the aspect of the orientation (portrait tall, landscape wide).
    void FitWindowToOrientation(int orientation);

    // Accessors.
    SDL_Window* Window() const { return m_Window; }
    VeltaView* View() const { return m_VeltaView.get(); }
    VeltaView* RootView() const { return m_RootView; }
    VeltaViewController* RootViewController() const { return m_RootController; }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    std::int64_t InterfaceOrientation() const { return m_CurOrientation; }
    DisplayLink* VeltaDisplayLink() const { return nullptr; }
    DisplayLink* ActiveDisplayLink() const { return m_DisplayLink.get(); }
    RenderPluginDelegate* RenderDelegate() const { return m_RenderDelegate; }
    void SetRenderDelegate(RenderPluginDelegate* delegate) { m_RenderDelegate = delegate; }
    const std::function<void()>& QuitHandler() const { return m_QuitHandler; }
    void SetQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }
    bool HasSnapshotView() const { return m_SnapshotView; }
    PlayerSession& Session() const { return m_Session; }
    bool PumpsTouchEvents() const { return m_PumpTouchEvents; }

    // Process-wide shell state.
    bool RenderingInitialized() const { return m_RenderingInitialized; }
    bool EngineStarted() const { return m_EngineStarted; }
    bool SkipPresent() const { return m_SkipPresent; }
    bool AppResignedActive() const { return m_AppResignedActive; }
    void SetAppResignedActive(bool resigned) { m_AppResignedActive = resigned; }
    bool StartScheduled() const { return m_StartScheduled; }

    // The studio SDK's delegate callbacks: nothing to do in this program.
    void DidFinishedLogin() override {}
    void DidFailedLogin(const std::string&) override {}

private:
    void QuitBeforeTheGameShows(int exitCode);
    void CreateSnapshotView();
    void RemoveSnapshotView();
    void InstallShellServiceTable();

    PlayerSession& m_Session;
    std::unique_ptr<VeltaView> m_VeltaView;
    std::shared_ptr<DisplayLink> m_DisplayLink;
    SDL_Window* m_Window = nullptr;
    VeltaView* m_RootView = nullptr;
    VeltaViewController* m_RootController = nullptr;
    bool m_SnapshotView = false;
    DisplayConnection* m_MainDisplay = nullptr;
    std::unique_ptr<VeltaViewController> m_ViewControllerForOrientation[5];
    std::int64_t m_CurOrientation = 0;
    int m_DeviceOrientation = 0;
    RenderPluginDelegate* m_RenderDelegate = nullptr;
    std::function<void()> m_QuitHandler;

    bool m_RenderingInitialized = false;
    bool m_EngineStarted = false;
    bool m_PausedWhenResigned = false;
    bool m_SkipPresent = false;
    bool m_AppResignedActive = false;
    bool m_StartScheduled = false;
    bool m_PumpTouchEvents = false;
    bool m_LaunchFailed = false;
};

// The engine's calls into the delegate's rendering and view sides.
void ShellRunOneFrame();
void ShellPresentFrame(const VeltaFrameStats* stats);
void ShellFramerateChanged(std::int32_t framesPerSecond);
void ShellInitRendering();
VeltaViewController* ShellRootViewController();
VeltaView* ShellRootView();
int ShellContentOrientation();
void ShellAttemptRotation();
