#include "Platform/iOS/Application.h"

#include "Platform/iOS/ApplicationDelegate.h"
#include "Platform/iOS/DisplayLink.h"
#include "Platform/iOS/GameControllers.h"
#include "Platform/iOS/MotionManager.h"
#include "Platform/iOS/PlatformEvent.h"
#include "Platform/iOS/PlatformTestInput.h"
#include "Platform/iOS/SdlVideo.h"

#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

namespace
{
Application* s_Shared = nullptr;

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sleeps until the monotonic clock reads `seconds`; a signal cuts the sleep short.
void SleepUntil(double seconds)
{
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds);
    until.tv_nsec = static_cast<long>((seconds - double(until.tv_sec)) * 1e9);
    if (until.tv_nsec >= 1000000000L)
        until.tv_nsec = 999999999L;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}
} // namespace

struct Application::Queues
{
    std::deque<PlatformEvent> events;
    std::vector<std::function<void()>> deferred;
    std::vector<std::weak_ptr<DisplayLink>> displayLinks;
};

Application::Application(const ApplicationOptions& options, ApplicationDelegate& delegate)
    : m_Queues(std::make_unique<Queues>()), m_Delegate(&delegate), m_Headless(options.headless),
      m_SimulatedFrameTime(options.simulatedFrameTime), m_ScreenWidth(options.screenWidth),
      m_ScreenHeight(options.screenHeight), m_ScreenScale(options.screenScale),
      m_WindowTitle(options.windowTitle), m_VulkanWindow(options.vulkanWindow)
{
}

Application::~Application()
{
    if (m_Window != nullptr)
        CloseSdlWindow(m_Window);
}

Application* Application::Shared()
{
    return s_Shared;
}

int Application::Main(const ApplicationOptions& options, ApplicationDelegate& delegate)
{
    if (s_Shared != nullptr)
    {
        std::printf("   %s\n", "the application is already running");
        return 1;
    }
    Application application(options, delegate);
    if (!application.m_Headless && !application.OpenWindow())
        return 1;
    s_Shared = &application;
    const int exitCode = application.Run();
    s_Shared = nullptr;
    return exitCode;
}

bool Application::OpenWindow()
{
    std::string failure;
    const SdlVideoStatus status =
        OpenSdlWindow(m_WindowTitle.c_str(), m_ScreenWidth, m_ScreenHeight, m_Window, failure, m_VulkanWindow);
    if (status == SdlVideoStatus::kNoVideoDriver)
    {
        std::printf("No video driver is available (%s): running headless\n", failure.c_str());
        m_Headless = true;
        return true;
    }
    if (status == SdlVideoStatus::kWindowFailed)
    {
        std::printf("   %s\n", failure.c_str());
        return false;
    }
    m_ScreenScale = 1.0f;
    OpenSdlGameControllers();
    return true;
}

int Application::Run()
{
    m_StartTime = MonotonicSeconds();
    m_NextTick = m_StartTime;
    if (m_Delegate->WillFinishLaunching())
        m_Delegate->DidFinishLaunching();
    // The platform activates the application once it has launched.
    PlatformEvent activate;
    activate.kind = PlatformEvent::kActivate;
    if (!m_Ending)
        m_Queues->events.push_front(activate);
    while (!m_Ending)
        Turn();
    End();
    return m_ExitCode;
}

void Application::Turn()
{
    if (m_TurnHook)
        m_TurnHook();
    if (!m_Headless)
        PollSdlEvents(*this);
    PlatformTestInput::DrainInto([](const PlatformEvent& event) { s_Shared->PostEvent(event); });
    DeliverEvents();
    if (m_Ending)
        return;
    std::vector<std::function<void()>> deferred;
    deferred.swap(m_Queues->deferred);
    for (std::function<void()>& call : deferred)
    {
        call();
        if (m_Ending)
            return;
    }
    FireDueDisplayLinks();
}

void Application::DeliverEvents()
{
    // Events posted while these are delivered wait for the next turn.
    std::size_t pending = m_Queues->events.size();
    while (pending-- > 0 && !m_Queues->events.empty() && !m_Ending)
    {
        const PlatformEvent event = m_Queues->events.front();
        m_Queues->events.pop_front();
        Deliver(event);
    }
}

void Application::Deliver(const PlatformEvent& event)
{
    switch (event.kind)
    {
    case PlatformEvent::kActivate:
        BecomeActive();
        break;
    case PlatformEvent::kResignActive:
        ResignActive();
        break;
    case PlatformEvent::kEnterBackground:
        EnterBackground();
        break;
    case PlatformEvent::kEnterForeground:
        if (m_Background)
        {
            m_Background = false;
            m_Delegate->WillEnterForeground();
        }
        break;
    case PlatformEvent::kMemoryWarning:
        m_Delegate->DidReceiveMemoryWarning();
        break;
    case PlatformEvent::kTerminate:
        Terminate(0);
        break;
    case PlatformEvent::kAcceleration:
        if (MotionManager* motion = GetMotionManager())
            motion->DeliverAcceleration(MotionVector{event.x, event.y, event.z},
                                        event.timestamp != 0.0 ? event.timestamp : Now());
        break;
    case PlatformEvent::kGyroscope:
        if (MotionManager* motion = GetMotionManager())
            motion->DeliverGyroscope(MotionVector{event.x, event.y, event.z});
        break;
    case PlatformEvent::kOpenUrl:
        m_Delegate->OpenUrl(event.text.c_str(), nullptr);
        break;
    case PlatformEvent::kWindowResized:
        m_ScreenWidth = int(event.x);
        m_ScreenHeight = int(event.y);
        m_Delegate->HandleEvent(event);
        break;
    default:
        m_Delegate->HandleEvent(event);
        break;
    }
}

void Application::BecomeActive()
{
    if (m_Background)
    {
        m_Background = false;
        m_Delegate->WillEnterForeground();
    }
    if (m_Active)
        return;
    m_Active = true;
    m_Delegate->DidBecomeActive();
}

void Application::ResignActive()
{
    if (!m_Active)
        return;
    m_Active = false;
    m_Delegate->WillResignActive();
}

void Application::EnterBackground()
{
    ResignActive();
    if (m_Background)
        return;
    m_Background = true;
    m_Delegate->DidEnterBackground();
}

void Application::FireDueDisplayLinks()
{
    std::vector<std::shared_ptr<DisplayLink>> links;
    for (const std::weak_ptr<DisplayLink>& weak : m_Queues->displayLinks)
        if (std::shared_ptr<DisplayLink> link = weak.lock(); link && link->IsValid())
            links.push_back(std::move(link));
    if (links.empty())
    {
        // Nothing drives a headless application any more: it ends.
        if (m_Headless && m_Queues->events.empty() && m_Queues->deferred.empty())
            Terminate(0);
        else if (!m_Headless && m_Queues->events.empty() && m_Queues->deferred.empty())
            WaitForSdlEvent(50);
        return;
    }
    if (m_SimulatedFrameTime > 0.0)
    {
        m_SimulatedNow += m_SimulatedFrameTime;
    }
    else
    {
        WaitForNextTick();
        if (!m_Queues->events.empty() || m_Ending)
            return;
        const double now = MonotonicSeconds();
        if (now < m_NextTick)
            return;
        const double period = links.front()->Period();
        // A frame that ran long starts the next one at once, without catching up.
        m_NextTick = now - m_NextTick < period ? m_NextTick + period : now + period;
    }
    PlatformTestInput::RunTickScript();
    PlatformTestInput::DrainInto([](const PlatformEvent& event) { s_Shared->PostEvent(event); });
    DeliverEvents();
    if (m_Ending)
        return;
    for (const std::shared_ptr<DisplayLink>& link : links)
    {
        link->Fire();
        if (m_Ending)
            return;
    }
}

void Application::WaitForNextTick()
{
    const double now = MonotonicSeconds();
    if (now >= m_NextTick)
        return;
    if (m_Headless)
    {
        SleepUntil(m_NextTick);
        return;
    }
    const int milliseconds = int((m_NextTick - now) * 1000.0);
    if (milliseconds > 0)
        WaitForSdlEvent(milliseconds);
    PollSdlEvents(*this);
}

std::shared_ptr<DisplayLink> Application::CreateDisplayLink(std::function<void()> action)
{
    auto link = std::make_shared<DisplayLink>(std::move(action));
    m_Queues->displayLinks.push_back(link);
    m_NextTick = MonotonicSeconds();
    return link;
}

void Application::PerformOnNextTurn(std::function<void()> call)
{
    m_Queues->deferred.push_back(std::move(call));
}

void Application::PostEvent(const PlatformEvent& event)
{
    m_Queues->events.push_back(event);
}

void Application::Terminate(int exitCode)
{
    if (m_Ending)
        return;
    m_ExitCode = exitCode;
    m_Ending = true;
    m_TerminateRequested = true;
}

void Application::Exit(int exitCode)
{
    if (m_Ending)
        return;
    m_ExitCode = exitCode;
    m_Ending = true;
}

void Application::End()
{
    if (m_TerminateRequested)
        m_Delegate->WillTerminate();
    if (!m_Headless)
        CloseSdlGameControllers();
    m_Queues->displayLinks.clear();
}

double Application::Now() const
{
    if (m_SimulatedFrameTime > 0.0)
        return m_SimulatedNow;
    return MonotonicSeconds() - m_StartTime;
}

void Application::SetMainWindowSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (m_Window != nullptr)
    {
        ResizeSdlWindow(m_Window, width, height);
        return;
    }
    PlatformEvent resized;
    resized.kind = PlatformEvent::kWindowResized;
    resized.x = float(width);
    resized.y = float(height);
    PostEvent(resized);
}

void Application::StartTextInput()
{
    m_TextInput = true;
    if (m_Window != nullptr)
        StartSdlTextInput();
}

void Application::StopTextInput()
{
    m_TextInput = false;
    if (m_Window != nullptr)
        StopSdlTextInput();
}
