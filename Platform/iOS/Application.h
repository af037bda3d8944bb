#pragma once

#include <functional>
#include <memory>
#include <string>

class ApplicationDelegate;
class DisplayLink;
struct PlatformEvent;
struct SDL_Window;

struct ApplicationOptions
{
    // No window: a clock fires the display links and events come from the test interface.
    bool headless = true;
    // Above 0: the display links fire as fast as frames run (a simulated clock); else they
    // follow the real clock at their rate.
    double simulatedFrameTime = 0.0;
    // The main screen (and the window) in points, and its scale.
    int screenWidth = 375;
    int screenHeight = 667;
    float screenScale = 2.0f;
    std::string windowTitle = "Velta";
    // The window is made for Vulkan, so that Metal's layer can present into it; a plain window
    // when SDL cannot make one for Vulkan.
    bool vulkanWindow = false;
};

// The platform's application: the run loop of the main thread, which delivers the lifecycle
// callbacks and events to the delegate, runs the deferred calls and fires the display links.
// Windowed, events come from the SDL2 window; headless, from the test interface. One
// application runs at a time.
class Application
{
public:
    // Launches the delegate and runs until the application terminates or exits; returns the
    // exit code. Windowed without a video driver falls back to headless with one log line; a
    // window that cannot be made prints "   %s\n" and returns 1.
    static int Main(const ApplicationOptions& options, ApplicationDelegate& delegate);
    // The running application; null outside Main.
    static Application* Shared();

    ApplicationDelegate& Delegate() const { return *m_Delegate; }
    bool IsHeadless() const { return m_Headless; }
    // The main window, null headless.
    SDL_Window* MainWindow() const { return m_Window; }
    // The main screen in points (the window's size when windowed) and its scale.
    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }
    float ScreenScale() const { return m_ScreenScale; }
    // Changes the main window's size (the headless screen's when headless); the delegate
    // hears the resize as an event.
    void SetMainWindowSize(int width, int height);

    // The run loop fires the link while it is valid, unpaused and held by the caller.
    std::shared_ptr<DisplayLink> CreateDisplayLink(std::function<void()> action);
    // Runs on a later turn of the run loop, after the current callback has returned.
    void PerformOnNextTurn(std::function<void()> call);
    // Called at every turn of the run loop (the shell checks its quit signals there).
    void SetTurnHook(std::function<void()> hook) { m_TurnHook = std::move(hook); }
    // Queued for the next turn, after the events already queued.
    void PostEvent(const PlatformEvent& event);
    // The application terminates: the delegate hears WillTerminate and Main returns the code.
    void Terminate(int exitCode);
    // The process ends without WillTerminate; Main returns the code.
    void Exit(int exitCode);
    bool IsEnding() const { return m_Ending; }
    // Seconds on the event clock (the simulated clock with a simulated frame time).
    double Now() const;
    // Whether the application is active, in the background, or launched.
    bool IsActive() const { return m_Active; }
    bool IsInBackground() const { return m_Background; }
    // The system keyboard's text input (SDL's when windowed).
    void StartTextInput();
    void StopTextInput();
    bool IsTextInputActive() const { return m_TextInput; }
    bool IgnoringInteractionEvents() const { return false; }

    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application(const ApplicationOptions& options, ApplicationDelegate& delegate);
    int Run();
    bool OpenWindow();
    void Turn();
    void DeliverEvents();
    void Deliver(const PlatformEvent& event);
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void FireDueDisplayLinks();
    void WaitForNextTick();
    void End();

    struct Queues;
    std::unique_ptr<Queues> m_Queues;
    ApplicationDelegate* m_Delegate;
    std::function<void()> m_TurnHook;
    SDL_Window* m_Window = nullptr;
    bool m_Headless = true;
    double m_SimulatedFrameTime = 0.0;
    double m_SimulatedNow = 0.0;
    double m_StartTime = 0.0;
    double m_NextTick = 0.0;
    int m_ScreenWidth;
    int m_ScreenHeight;
    float m_ScreenScale;
    std::string m_WindowTitle;
    bool m_VulkanWindow = false;
    int m_ExitCode = 0;
    bool m_Ending = false;
    bool m_TerminateRequested = false;
    bool m_Active = false;
    bool m_Background = false;
    bool m_TextInput = false;
};
