// The application delegate end to end on the sample content: the two start stages, the
// lifecycle lines and notifications, pause on resignation, touches reaching the input manager
// and the emulated mouse, the keyboard, a script's quit, and the window on SDL's offscreen
// driver with its surface and orientation changes.
#include "ShellScenarioFixture.h"

#include "Classes/NotificationCenter.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VeltaView.h"
#include "Classes/UI/VeltaViewControllerBaseiOS.h"
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/GlesHelper.h"
#include "Game/GameScriptRegistration.h"
#include "Platform/iOS/PlatformEvent.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Player/GlesContextGlue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/InputManagerKeyNames.h"
#include "Runtime/Player/OnScreenKeyboardGlue.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Player/TouchMouseEmulation.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/VeltaEngine/Display.h"
#include "Sdk/HxSDK.h"

#include <cmath>

using shell_scenario::Check;
using shell_scenario::Scenario;

namespace
{
std::vector<std::string> PostedLifecycle()
{
    std::vector<std::string> names;
    for (const Notification& notification : NotificationCenter::Default().Posted())
        if (notification.name.rfind("UIApplication", 0) == 0)
            names.push_back(notification.name);
    return names;
}

TEST(VeltaAppControllerTest, StartsInTwoStagesAndEndsInOrder)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "5", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController& controller)
    {
        if (tick == 0)
        {
            Check(controller.EngineStarted(), "the engine started before the first tick");
            Check(controller.StartScheduled(), "the first activation scheduled the start");
            Check(HxSDK::SharedManager().Launched(), "the SDK started at launch");
            Check(HxSDK::SharedManager().Delegate() == &controller, "the SDK's delegate");
        }
    };
    scenario.after = [](int exitCode, VeltaAppController& controller)
    {
        Check(exitCode == 0, "exit code 0");
        Check(controller.Session().FramesRun() == 5, "five frames ran");
        Check(IsEngineShutDown(), "the engine shut down");
        const std::vector<std::string> expected = {kApplicationDidFinishLaunchingNotification,
                                                   kApplicationDidBecomeActiveNotification,
                                                   kApplicationWillTerminateNotification};
        Check(PostedLifecycle() == expected, "lifecycle notifications in order");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, ResignationPausesWithASnapshotAndActivationResumes)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "12", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController& controller)
    {
        if (tick == 2)
            PlatformTestInput::InjectLifecycle(PlatformEvent::kResignActive);
        if (tick == 4)
        {
            Check(IsPlayerPaused(), "paused after resignation");
            Check(controller.HasSnapshotView(), "a snapshot covers the view");
            Check(controller.AppResignedActive(), "resigned");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kActivate);
        }
        if (tick == 6)
        {
            Check(!IsPlayerPaused(), "resumed after activation");
            Check(!controller.HasSnapshotView(), "the snapshot went");
        }
    };
    scenario.after = [](int, VeltaAppController& controller)
    {
        // Two ticks passed while inactive, and the resignation ran one more frame.
        Check(controller.Session().FramesRun() == 12, "twelve frames in all");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, TouchesReachTheTouchTableAndTheEmulatedMouse)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "8", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController&)
    {
        const InputManager* input = GetInputManagerInstance();
        if (tick == 2)
            PlatformTestInput::InjectTouch(42, 0, 100.0f, 600.0f);
        if (tick == 3)
        {
            Check(GetTouchCount() == 1, "one touch published");
            VeltaTouch touch;
            Check(GetTouch(0, touch) && touch.phase == 0, "published as began");
            Check(input != nullptr && input->GetKey(323), "mouse button 0 held");
            Check(GetMouseButtonHeld(0) == 1, "the mouse-button query sees it");
            Check(input != nullptr && std::fabs(input->GetMousePosition().x - 200.0f) < 0.01f &&
                      std::fabs(input->GetMousePosition().y - 134.0f) < 0.01f,
                  "the mouse follows the touch in pixels, at " +
                      std::to_string(input != nullptr ? input->GetMousePosition().x : -1.0f) +
                      ", " +
                      std::to_string(input != nullptr ? input->GetMousePosition().y : -1.0f));
            PlatformTestInput::InjectTouch(42, 3, 100.0f, 600.0f);
            // A touch that never began is dropped.
            PlatformTestInput::InjectTouch(43, 3, 10.0f, 10.0f);
        }
        if (tick == 5)
        {
            Check(GetTouchCount() == 0, "the ended touch is gone");
            Check(input != nullptr && !input->GetKey(323), "mouse button 0 released");
        }
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, TheKeyboardTakesTextRefusesEmojiAndCompletesOnDone)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "8", "--frame-time", "0.02"};
    static KeyboardRecord record;
    scenario.tick = [](long tick, VeltaAppController&)
    {
        if (tick == 1)
            KeyboardCreate(record, "hi", 0, true, false, false, false, "name");
        if (tick == 3)
        {
            Check(KeyboardIsActive(), "the keyboard is open");
            PlatformTestInput::InjectKeyboardText(" there");
            PlatformTestInput::InjectKeyboardText("\xF0\x9F\x98\x80");
            PlatformTestInput::InjectKeyboardDone();
        }
        if (tick == 5)
        {
            Check(KeyboardIsDone(), "done");
            Check(!KeyboardWasCanceled(), "not cancelled");
            Check(KeyboardGetText() == basic_string("hi there"), "the emoji was refused");
            KeyboardDestroy(record);
        }
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, AScriptsQuitRunsTheQuitHandlerAfterTheShutdown)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "100", "--frame-time", "0.02"};
    static bool handlerRan = false;
    scenario.beforeRun = [](VeltaAppController& controller)
    {
        controller.SetQuitHandler(
            []
            {
                handlerRan = IsEngineShutDown();
                Application::Shared()->Terminate(0);
            });
    };
    scenario.tick = [](long tick, VeltaAppController&)
    {
        if (tick == 3)
            GetInputManagerInstance()->RequestQuit();
    };
    scenario.after = [](int exitCode, VeltaAppController& controller)
    {
        Check(handlerRan, "the quit handler ran after the engine shut down");
        Check(exitCode == 0, "exit code 0");
        // The game view's first two frames, then one per tick up to the fourth tick's.
        Check(controller.Session().FramesRun() == 6, "the quit came in the sixth frame");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

// The sample bundle names a launch image for the device (a phone of 667 points at scale 2)
// and asks for the activity indicator: both show from launch until the game view.
TEST(VeltaAppControllerTest, TheLaunchImageShowsUntilTheGameStarts)
{
    Scenario scenario;
    scenario.arguments = {"--frames", "3", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController&)
    {
        NotificationCenter::Default().AddObserver(
            kApplicationDidFinishLaunchingNotification,
            [](const Notification&)
            {
                Check(IsSplashScreenShown(), "the launch screen shows at launch");
                Check(SplashImageFile() == "LaunchImage-800-667h@2x.png",
                      "the phone's launch image: " + SplashImageFile());
                int width = 0, height = 0;
                SplashImageSize(&width, &height);
                Check(width == 750 && height == 1334, "the image's size");
                Check(IsActivityIndicatorShown(), "the bundle's indicator style shows it");
                double x = 0.0, y = 0.0;
                ActivityIndicatorCenter(&x, &y);
                Check(x == 187.5 && y == 333.5, "the indicator centres in the launch screen");
                Check(CurrentSplashFlags().SupportedMask() == 2,
                      "a phone's launch screen keeps portrait only");
            });
    };
    scenario.tick = [](long tick, VeltaAppController&)
    {
        if (tick == 0)
        {
            Check(!IsSplashScreenShown(), "the game view replaced the launch screen");
            Check(!IsActivityIndicatorShown(), "the indicator is gone");
        }
    };
    scenario.after = [](int exitCode, VeltaAppController&) { Check(exitCode == 0, "exit code 0"); };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, TheWindowPresentsFollowsOrientationAndClosesInOrder)
{
    Scenario scenario;
    scenario.arguments = {"--frames", "40", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController& controller)
    {
        DisplayConnection* display = controller.MainDisplay();
        if (tick == 1)
        {
            Check(controller.Window() != nullptr, "a window");
            Check(display != nullptr && display->Surface() != nullptr, "the main surface exists");
            Check(display != nullptr && display->Surface() != nullptr &&
                      display->Surface()->systemW == 375 && display->Surface()->systemH == 667,
                  "the surface has the window's size");
            GetScreenManagerPointer()->SetRequestedOrientation(3);
        }
        if (tick == 4)
        {
            Check(Application::Shared()->ScreenWidth() == 667, "the window turned landscape");
            Check(controller.InterfaceOrientation() == 3, "the interface follows");
            Check(display != nullptr && display->Surface() != nullptr &&
                      display->Surface()->systemW == 667,
                  "the surface was rebuilt for the new size");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kEnterBackground);
        }
        if (tick == 6)
        {
            Check(IsPlayerPaused(), "minimised pauses");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kEnterForeground);
            PlatformTestInput::InjectLifecycle(PlatformEvent::kActivate);
        }
        if (tick == 8)
        {
            Check(!IsPlayerPaused(), "restored resumes");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kTerminate);
        }
    };
    scenario.after = [](int exitCode, VeltaAppController&)
    {
        Check(exitCode == 0, "closing the window ends with exit code 0");
        Check(PostedLifecycle().back() == kApplicationWillTerminateNotification,
              "the termination was told");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

// With autorotation on, a turn of the device reaches the autorotating controller as a size
// transition: the interface, the window and the main surface follow an allowed orientation.
TEST(VeltaAppControllerTest, AnAllowedDeviceRotationTurnsTheInterfaceAndTheWindow)
{
    Scenario scenario;
    scenario.arguments = {"--frames", "40", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController& controller)
    {
        ScreenManager* screen = GetScreenManagerPointer();
        if (tick == 1)
        {
            for (int bit : {1, 2, 4, 8})
                screen->SetAllowedAutorotation(bit, bit != 2);
            screen->SetRequestedOrientation(5);
        }
        if (tick == 3)
        {
            Check(controller.RootViewController() != nullptr &&
                      controller.RootViewController()->IsAutorotating(),
                  "the autorotating controller took over");
            PlatformTestInput::InjectDeviceRotation(3);
        }
        if (tick == 6)
        {
            Check(controller.InterfaceOrientation() == 3,
                  "the interface turned to landscape right");
            Check(controller.RootViewController()->InterfaceOrientation() == 3,
                  "the controller is in the new orientation");
            Check(Application::Shared()->ScreenWidth() == 667, "the window turned landscape");
            DisplayConnection* display = controller.MainDisplay();
            Check(display != nullptr && display->Surface() != nullptr &&
                      display->Surface()->systemW == 667,
                  "the surface was rebuilt for the new size");
            // Upside down is not allowed: nothing turns.
            PlatformTestInput::InjectDeviceRotation(2);
        }
        if (tick == 9)
        {
            Check(controller.InterfaceOrientation() == 3, "a refused orientation turns nothing");
            Check(Application::Shared()->ScreenWidth() == 667, "the window stays landscape");
            // Allowing it makes the interface follow the device, which is upside down.
            screen->SetAllowedAutorotation(2, true);
        }
        if (tick == 12)
        {
            Check(controller.InterfaceOrientation() == 2, "the interface followed the device");
            Check(Application::Shared()->ScreenWidth() == 375, "the window turned portrait");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kTerminate);
        }
    };
    scenario.after = [](int exitCode, VeltaAppController&) { Check(exitCode == 0, "exit code 0"); };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, AMissingDataFolderEndsTheLaunchWithExitCode1)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--data", "/nonexistent-velta-data"};
    scenario.after = [](int exitCode, VeltaAppController& controller)
    {
        Check(exitCode == 1, "exit code 1");
        Check(!controller.EngineStarted(), "nothing started");
        Check(PostedLifecycle().empty(), "no lifecycle past the failed launch");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerDeathTest, StartingTwiceStopsWithTheFixedText)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "3", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController& controller)
    {
        if (tick == 1)
            controller.StartVelta();
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(shell_scenario::RunScenario(scenario),
                 "\\[VeltaAppController startVelta:\\] called after Velta has been initialized");
}
} // namespace

#include "Platform/iOS/GameControllers.h"

namespace
{
TEST(VeltaAppControllerTest, GameControllersFeedJoystickAxesAndButtons)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "8", "--frame-time", "0.02"};
    scenario.tick = [](long tick, VeltaAppController&)
    {
        const InputManager* input = GetInputManagerInstance();
        if (tick == 1)
        {
            GameControllerState first;
            first.vendorName = "First";
            first.leftStickX = 0.5f;
            first.leftStickY = 0.25f;
            first.buttons[kButtonA] = 1.0f;
            GameControllerState second = first;
            second.vendorName = "Second";
            PlatformTestInput::ConnectGameController(first);
            PlatformTestInput::ConnectGameController(second);
        }
        if (tick == 3)
        {
            Check(input->GetKey(KeyCodeForNameEntry("joystick 1 button 14")), "joystick 1 holds A");
            Check(input->GetKey(KeyCodeForNameEntry("joystick 2 button 14")), "joystick 2 holds A");
            Check(input->GetKey(KeyCodeForNameEntry("joystick button 14")), "any joystick holds A");
            Check(input->GetJoystickPosition(1, 0) == 0.5f, "the left stick's x");
            Check(input->GetJoystickPosition(1, 1) == -0.25f, "the left stick's y, pointing down");
            GameControllerState released;
            released.vendorName = "First";
            UpdateTestGameController(0, released);
        }
        if (tick == 5)
        {
            Check(!input->GetKey(KeyCodeForNameEntry("joystick 1 button 14")), "joystick 1 let go");
            Check(input->GetKey(KeyCodeForNameEntry("joystick button 14")),
                  "any joystick still holds A through the second");
        }
    };
    EXPECT_SCENARIO_PASSES(scenario);
}
} // namespace

#include "Classes/RenderPluginDelegate.h"

namespace
{
class CountingRenderDelegate : public RenderPluginDelegate
{
public:
    void MainDisplayInited(VeltaDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::MainDisplayInited(surface);
        ++inited;
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { ++rebuilds; }
    void OnFrameResolved() override { ++resolved; }
    int inited = 0;
    int rebuilds = 0;
    int resolved = 0;
};

TEST(VeltaAppControllerTest, TheRenderDelegateHearsTheMainSurfaceAndEveryPresentedFrame)
{
    static CountingRenderDelegate delegate;
    Scenario scenario;
    scenario.arguments = {"--frames", "10", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController& controller)
    { controller.SetRenderDelegate(&delegate); };
    scenario.after = [](int exitCode, VeltaAppController&)
    {
        Check(exitCode == 0, "exit code 0");
        Check(delegate.inited == 1, "told once of the main surface");
        Check(delegate.MainDisplaySurface() != nullptr, "with the surface record");
        Check(delegate.rebuilds >= 1, "told of the surface's build");
        // The game view's first frame is not presented; the nine after it are.
        Check(delegate.resolved == 9,
              "one resolve per presented frame, " + std::to_string(delegate.resolved));
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, TheEnginesPresentIsDroppedWhileTheAppIsInactive)
{
    static CountingRenderDelegate delegate;
    Scenario scenario;
    scenario.arguments = {"--frames", "12", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController& controller)
    { controller.SetRenderDelegate(&delegate); };
    scenario.tick = [](long tick, VeltaAppController& controller)
    {
        if (tick == 3)
        {
            const int before = delegate.resolved;
            GlesPresent();
            Check(delegate.resolved == before + 1, "an active app presents the engine's frame");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kResignActive);
        }
        if (tick == 5)
        {
            Check(controller.AppResignedActive(), "resigned");
            const int before = delegate.resolved;
            GlesPresent();
            Check(delegate.resolved == before, "an inactive app drops the engine's present");
            PlatformTestInput::InjectLifecycle(PlatformEvent::kActivate);
        }
    };
    scenario.after = [](int exitCode, VeltaAppController&) { Check(exitCode == 0, "exit code 0"); };
    EXPECT_SCENARIO_PASSES(scenario);
}

TEST(VeltaAppControllerTest, ThePlayerHoldsATexturePoolAndHearsTheShellsDisplayCount)
{
    Scenario scenario;
    scenario.arguments = {"--headless", "--frames", "3", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController&)
    {
        auto main = std::make_shared<DisplayScreen>();
        main->pixelWidth = 64;
        main->pixelHeight = 64;
        auto second = std::make_shared<DisplayScreen>(*main);
        SetPlatformScreens({main, second});
    };
    scenario.tick = [](long tick, VeltaAppController&)
    {
        if (tick == 0)
        {
            Check(GetTempRenderTexturePool() != nullptr, "the pool exists once the engine runs");
            Check(ShellDisplayCount() == 2, "two displays, " + std::to_string(ShellDisplayCount()));
        }
    };
    scenario.after = [](int exitCode, VeltaAppController&)
    {
        Check(exitCode == 0, "exit code 0");
        Check(GetTempRenderTexturePool() == nullptr, "the pool is gone after the shutdown");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}

bool g_GfxInitedBeforeTheGraphicsManagers = false;

TEST(VeltaAppControllerTest, TheDeviceCreationTellsTheShellBeforeTheGraphicsManagersLoad)
{
    Scenario scenario;
    scenario.arguments = {"--frames", "2", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController&)
    {
        GetGlobalCallbacks().playerGraphicsStarted.Register(
            [] { g_GfxInitedBeforeTheGraphicsManagers = ShellGfxInited(); });
    };
    scenario.after = [](int exitCode, VeltaAppController& controller)
    {
        Check(exitCode == 0, "exit code 0");
        Check(g_GfxInitedBeforeTheGraphicsManagers, "the shell heard of graphics from the device");
        Check(controller.RenderingInitialized(), "rendering initialised");
    };
    EXPECT_SCENARIO_PASSES(scenario);
}
} // namespace

int g_DisplaysUpdated = 0;

// Scripts see the displays the display manager drives, main first, with the shell's sizes, and
// hear of each change once, after the frame's updates.
TEST(VeltaAppControllerTest, ScriptsSeeTheDisplaysAndHearOfEachChangeOnce)
{
    using VeltaEngine::Display;
    Scenario scenario;
    scenario.arguments = {"--frames", "20", "--frame-time", "0.02"};
    scenario.beforeRun = [](VeltaAppController&)
    {
        RegisterScriptApiClasses();
        RegisterGameScripts();
    };
    static std::shared_ptr<DisplayScreen> second;
    scenario.tick = [](long tick, VeltaAppController&)
    {
        DisplayManager& manager = DisplayManager::Instance();
        if (tick == 0)
        {
            const auto displays = Display::get_displays();
            Check(displays.Length() == 1 && displays[0]->nativeDisplay == manager.MainScreen(),
                  "one display, the main screen");
            const VeltaDisplaySurfaceBase* surface = manager.MainDisplay()->Surface();
            Check(displays.Length() == 1 && surface != nullptr &&
                      displays[0]->get_systemWidth() == int(surface->systemW) &&
                      displays[0]->get_renderingHeight() == int(surface->targetH) &&
                      surface->systemW > 0,
                  "the main display has the main surface's sizes, not " +
                      std::to_string(displays[0]->get_systemWidth()) + " x " +
                      std::to_string(displays[0]->get_renderingHeight()));
            const DisplayEntry* entry = GetDisplayEntry(0);
            Check(entry != nullptr && entry->display == manager.MainScreen() &&
                      surface != nullptr && entry->renderingWidth == int(surface->targetW) &&
                      entry->renderingHeight == int(surface->targetH),
                  "the engine's table holds the main screen with its rendering size");
            Display::displaysUpdated =
                Display::DisplaysUpdatedDelegate::From([] { ++g_DisplaysUpdated; });
            second = std::make_shared<DisplayScreen>();
            second->pixelWidth = 640;
            second->pixelHeight = 480;
            manager.ScreenDidConnect(second);
            const auto after = Display::get_displays();
            Check(after.Length() == 2 && after[1]->nativeDisplay == second.get(),
                  "a connected screen is listed second at once");
            Check(g_DisplaysUpdated == 0, "scripts hear of it with the next frame");
        }
        if (tick == 2)
        {
            Check(g_DisplaysUpdated == 1, "one update, not " + std::to_string(g_DisplaysUpdated));
            const auto displays = Display::get_displays();
            Check(displays.Length() == 2 && displays[1]->get_systemWidth() == 640 &&
                      displays[1]->get_systemHeight() == 480,
                  "the second display has its screen's size");
            manager.ScreenDidDisconnect(second.get());
        }
        if (tick == 4)
        {
            Check(g_DisplaysUpdated == 2,
                  "a second update, not " + std::to_string(g_DisplaysUpdated));
            // The engine's table keeps the place, empty, for the next screen to connect.
            const auto displays = Display::get_displays();
            Check(displays.Length() == 2 && displays[1]->nativeDisplay == nullptr,
                  "the disconnected screen's place is empty");
            Display::displaysUpdated = nullptr;
            second.reset();
            PlatformTestInput::InjectLifecycle(PlatformEvent::kTerminate);
        }
    };
    scenario.after = [](int exitCode, VeltaAppController&) { Check(exitCode == 0, "exit code 0"); };
    EXPECT_SCENARIO_PASSES(scenario);
}
