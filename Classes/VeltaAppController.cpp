#include "Classes/VeltaAppController.h"

#include "Classes/NotificationCenter.h"
#include "Classes/PlayerSession.h"
#include "Classes/QuitSignals.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellPlatform.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VeltaView.h"
#include "Classes/UI/VeltaViewControllerBaseiOS.h"
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Classes/iPhone_Sensors.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DisplayLink.h"
#include "Platform/iOS/PlatformEvent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Player/NotificationDelivery.h"
#include "Runtime/Player/GlesContextGlue.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/PlayerHelpers.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Scripting/InternalCalls/GraphicsInternalCalls.h"

#include <cstdio>

namespace
{
VeltaAppController* s_Shared = nullptr;

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void PostLifecycle(const char* name)
{
    Notification notification;
    notification.name = name;
    NotificationCenter::Default().Post(notification);
}
} // namespace

VeltaAppController::VeltaAppController(PlayerSession& session) : m_Session(session)
{
    s_Shared = this;
}

VeltaAppController::~VeltaAppController()
{
    // The displays' surfaces and contexts go before the EGL display that made them.
    m_MainDisplay = nullptr;
    SetFrameResolvedHandler(nullptr);
    SetGlesShellServices(GlesShellServices());
    SetGfxInitedCallback(nullptr);
    if (DisplayManager::HasInstance())
        DisplayManager::DestroyInstance();
    SetDisplayListReceiver(nullptr);
    SetDisplaySurfaceRecreatedReceiver(nullptr);
    SetDisplaySizeQuery(nullptr);
    SetScriptDisplaySizeFunctions(nullptr, nullptr);
    // The EGL display stays open: terminating it unloads the GL driver, whose global state
    // then counts as leaked.
    ResetRenderingApiSelection();
    if (s_Shared == this)
        s_Shared = nullptr;
}

VeltaAppController* VeltaAppController::Shared()
{
    return s_Shared;
}

bool VeltaAppController::DidFinishLaunching()
{
    Say("-> applicationDidFinishLaunching()");
    Application& application = *Application::Shared();
    InstallShellServiceTable();
    InstallNotificationDelivery();
    application.SetTurnHook(
        [this]
        {
            if (QuitSignals::Received() != 0 && !Application::Shared()->IsEnding())
            {
                m_Session.SetQuitSignal(QuitSignals::Received());
                std::printf("Received %s, quitting player\n",
                            QuitSignals::Name(QuitSignals::Received()));
                Application::Shared()->Terminate(0);
            }
        });
    if (const int failed = m_Session.Launch())
    {
        m_LaunchFailed = true;
        application.Exit(failed);
        return true;
    }
    SelectRenderingAPI();
    if (application.IsEnding())
        return true;
    m_Window = application.MainWindow();
    m_VeltaView =
        std::make_unique<VeltaView>(float(application.ScreenWidth()),
                                    float(application.ScreenHeight()), application.ScreenScale());
    DisplayManager::Initialize();
    InstallGlesShellServices();
    InstallMetalShellServices();
    m_MainDisplay = DisplayManager::Instance().MainDisplay();
    if (m_MainDisplay != nullptr)
        m_MainDisplay->CreateWithWindow(m_Window, m_VeltaView->Width(), m_VeltaView->Height(),
                                        m_VeltaView->ContentScaleFactor());
    CreateUI();
    PreStartVelta();
    KeyboardDelegate::Initialize();
    HxSDK::SharedManager().DidFinishLaunching(HxDictionary());
    HxSDK::SharedManager().SetDelegate(this);
    PostLifecycle(kApplicationDidFinishLaunchingNotification);
    return true;
}

void VeltaAppController::DidBecomeActive()
{
    Say("-> applicationDidBecomeActive()");
    RemoveSnapshotView();
    if (m_EngineStarted)
    {
        if (IsPlayerPaused() && !m_PausedWhenResigned)
        {
            AfterResumeEntry();
            VeltaPause(0);
        }
        SetApplicationFocus(true);
    }
    else if (!m_StartScheduled && !m_LaunchFailed)
    {
        m_StartScheduled = true;
        Application::Shared()->PerformOnNextTurn([this] { StartVelta(); });
    }
    m_AppResignedActive = false;
    PostLifecycle(kApplicationDidBecomeActiveNotification);
}

// The launch screen is still up when the start fails: it goes before the application ends.
void VeltaAppController::QuitBeforeTheGameShows(int exitCode)
{
    HideActivityIndicator();
    HideSplashScreen();
    Application::Shared()->Exit(exitCode);
}

void VeltaAppController::StartVelta()
{
    if (m_EngineStarted)
        ShellReportMisuse(
            "[VeltaAppController startVelta:] called after Velta has been initialized");
    if (const int failed = m_Session.StartGraphics())
    {
        QuitBeforeTheGameShows(failed);
        return;
    }
    DisplayManager::Instance().UpdateDisplayListInVelta();
    if (const int failed = m_Session.LoadFirstScene())
    {
        QuitBeforeTheGameShows(failed);
        return;
    }
    ShowGameUI();
    CreateDisplayLink();
    SetApplicationFocus(true);
}

void VeltaAppController::WillResignActive()
{
    Say("-> applicationWillResignActive()");
    if (m_EngineStarted)
    {
        SetApplicationFocus(false);
        m_PausedWhenResigned = IsPlayerPaused();
        const int behaviour = GetAppInBackgroundBehavior();
        if (!IsPlayerPaused() && (behaviour == 0 || behaviour == 1))
        {
            BeforePauseEntry();
            Repaint();
            VeltaPause(1);
            Application::Shared()->PerformOnNextTurn(
                [this]
                {
                    if (m_AppResignedActive)
                        CreateSnapshotView();
                });
        }
    }
    m_AppResignedActive = true;
    PostLifecycle(kApplicationWillResignActiveNotification);
}

void VeltaAppController::DidEnterBackground()
{
    Say("-> applicationDidEnterBackground()");
    PostLifecycle(kApplicationDidEnterBackgroundNotification);
}

void VeltaAppController::WillEnterForeground()
{
    Say("-> applicationWillEnterForeground()");
    if (m_EngineStarted && m_VeltaView)
        m_VeltaView->RecreateGLESSurfaceIfNeeded();
    PostLifecycle(kApplicationWillEnterForegroundNotification);
}

void VeltaAppController::DidReceiveMemoryWarning()
{
    Say("WARNING -> applicationDidReceiveMemoryWarning()");
    HandleLowMemoryWarning();
}

void VeltaAppController::WillTerminate()
{
    Say("-> applicationWillTerminate()");
    PostScriptMessage("HxListener", "didTerminateApp", "");
    ShutdownEngineEntry();
    ShellStopMotionSensors();
    PostLifecycle(kApplicationWillTerminateNotification);
}

void VeltaAppController::DidRegisterForRemoteNotifications(const std::string& token)
{
    ShellPostAppNotification("kVeltaDidRegisterForRemoteNotificationsWithDeviceToken", {}, token);
    HxSDK::SharedManager().DidRegisterForRemoteNotifications(token);
}

void VeltaAppController::DidFailToRegisterForRemoteNotifications(const std::string& error)
{
    ShellPostAppNotification("kVeltaDidFailToRegisterForRemoteNotificationsWithError", {}, error);
}

void VeltaAppController::DidReceiveRemoteNotification(const HxDictionary& payload)
{
    ShellPostAppNotification("kVeltaDidReceiveRemoteNotification", payload);
    HxSDK::SharedManager().DidReceiveRemoteNotification(payload);
}

void VeltaAppController::DidReceiveLocalNotification(const HxDictionary& notification)
{
    ShellPostAppNotification("kVeltaDidReceiveLocalNotification", notification);
    HxSDK::SharedManager().DidReceiveLocalNotification(notification);
}

bool VeltaAppController::OpenUrl(const char* url, const char* sourceApplication)
{
    return OpenUrlWithAnnotation(url, sourceApplication, nullptr);
}

bool VeltaAppController::OpenUrlWithAnnotation(const char* url, const char* sourceApplication,
                                               const char* annotation)
{
    std::map<std::string, std::string> info;
    if (url != nullptr)
        info["url"] = url;
    if (sourceApplication != nullptr)
        info["sourceApplication"] = sourceApplication;
    if (annotation != nullptr)
        info["annotation"] = annotation;
    ShellPostAppNotification("kVeltaOnOpenURL", info);
    HxSDK::SetDelgate(this);
    HxSDK::SharedManager().OpenUrl(url != nullptr ? url : "",
                                   sourceApplication != nullptr ? sourceApplication : "",
                                   annotation != nullptr ? annotation : "");
    return true;
}

void VeltaAppController::HandleEvent(const PlatformEvent& event)
{
    switch (event.kind)
    {
    case PlatformEvent::kTouch:
        if (m_VeltaView)
            m_VeltaView->HandleTouchEvent(event, Application::Shared()->Now());
        break;
    case PlatformEvent::kWindowResized:
        if (m_VeltaView)
            m_VeltaView->LayoutSubviews(event.x, event.y);
        if (m_MainDisplay != nullptr)
            m_MainDisplay->SetViewSize(event.x, event.y);
        break;
    case PlatformEvent::kDeviceRotated:
        DeviceDidRotate(event.orientation);
        break;
    case PlatformEvent::kKeyboardText:
    case PlatformEvent::kKeyboardDeleteBackward:
    case PlatformEvent::kKeyboardSelection:
    case PlatformEvent::kKeyboardDone:
    case PlatformEvent::kKeyboardCancel:
    case PlatformEvent::kKeyboardFrameChanged:
        KeyboardDelegate::HandlePlatformEvent(event);
        break;
    default:
        break;
    }
}

void VeltaAppController::CreateSnapshotView()
{
    m_SnapshotView = true;
}

void VeltaAppController::RemoveSnapshotView()
{
    if (!m_SnapshotView)
        return;
    Application::Shared()->PerformOnNextTurn([this] { m_SnapshotView = false; });
}

namespace
{
// A headless run makes no surfaces: its displays answer 0 x 0 rather than build one.
void DisplaySizeOf(void (*query)(const DisplayScreen*, int*, int*), const void* display,
                   std::int32_t* width, std::int32_t* height)
{
    int w = 0;
    int h = 0;
    if (!Application::Shared()->IsHeadless())
        query(static_cast<const DisplayScreen*>(display), &w, &h);
    *width = w;
    *height = h;
}

// The display manager tells the engine its displays and rebuilt surfaces; the engine and its
// scripts ask the shell for the sizes.
void InstallDisplayServices()
{
    SetDisplayListReceiver(
        [](DisplayScreen* const* screens, int count)
        { UpdateDisplayListEntry(reinterpret_cast<const void* const*>(screens), count); });
    SetDisplaySurfaceRecreatedReceiver([](DisplayScreen* screen)
                                       { DisplaySurfaceRecreated(screen); });
    SetDisplaySizeQuery([](const void* display, std::int32_t* width, std::int32_t* height)
                        { DisplaySizeOf(&ShellDisplayRenderingSize, display, width, height); });
    SetScriptDisplaySizeFunctions(
        [](const void* display, std::int32_t* width, std::int32_t* height)
        { DisplaySizeOf(&ShellDisplaySystemSize, display, width, height); },
        [](const void* display, std::int32_t* width, std::int32_t* height)
        { DisplaySizeOf(&ShellDisplayRenderingSize, display, width, height); });
}
} // namespace

void VeltaAppController::InstallShellServiceTable()
{
    ShellServiceTable table;
    table.quitApplication = &ShellQuitApplication;
    table.destroyDisplayLink = &ShellDestroyDisplayLink;
    table.engineWillShutDown = [] { s_Shared->m_Session.ReportRun(); };
    table.startMotionSensors = &ShellStartMotionSensors;
    table.readDeviceMotion = &ShellReadDeviceMotion;
    table.isGyroAvailable = &ShellIsGyroAvailable;
    table.pollGameControllers = &ShellPollGameControllers;
    table.gameControllerCount = &ShellGameControllerCount;
    table.gameControllerName = &ShellGameControllerName;
    table.presentFrame = &ShellPresentFrame;
    table.gfxInited = [] { s_Shared->CallbackGfxInited(); };
    table.displayCount = []
    { return DisplayManager::HasInstance() ? DisplayManager::Instance().DisplayCount() : 1; };
    InstallKeyboardServices(table);
    InstallDisplayServices();
    SetShellFramerateChangedHandler(&ShellFramerateChanged);
    InstallShellServices(table);
    // Device creation tells the shell once its device exists (a headless run shows nothing, but
    // presents through the Metal display surfaces).
    SetGfxInitedCallback(
        []
        {
            const bool shows = !Application::Shared()->IsHeadless() || VeltaSelectedRenderingAPI() == apiMetal;
            if (shows && !ShellGfxInited())
                ShellNotifyGfxInited();
        });
    SetScreenRotationHook(&ShellAttemptRotation);
}
