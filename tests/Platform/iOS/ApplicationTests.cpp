// The application's run loop, headless: launch and the first activation, lifecycle changes
// without repeats, deferred calls after the current callback, display links on the simulated
// and the real clock, injected events between ticks, and the end of the run.
#include "Platform/iOS/Application.h"

#include "Platform/iOS/ApplicationDelegate.h"
#include "Platform/iOS/DisplayLink.h"
#include "Platform/iOS/GameControllers.h"
#include "Platform/iOS/MotionManager.h"
#include "Platform/iOS/PlatformEvent.h"
#include "Platform/iOS/PlatformTestInput.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{
class RecordingDelegate : public ApplicationDelegate
{
public:
    bool DidFinishLaunching() override
    {
        log.push_back("launch");
        if (onLaunch)
            onLaunch();
        return true;
    }
    void DidBecomeActive() override { log.push_back("active"); if (onActive) onActive(); }
    void WillResignActive() override { log.push_back("resign"); }
    void DidEnterBackground() override { log.push_back("background"); }
    void WillEnterForeground() override { log.push_back("foreground"); }
    void DidReceiveMemoryWarning() override { log.push_back("memory"); }
    void WillTerminate() override { log.push_back("terminate"); }
    bool OpenUrl(const char* url, const char*) override
    {
        log.push_back(std::string("url ") + url);
        return true;
    }
    void HandleEvent(const PlatformEvent& event) override
    {
        if (event.kind == PlatformEvent::kTouch)
            log.push_back("touch " + std::to_string(event.touchIdentity));
        else if (event.kind == PlatformEvent::kKeyboardText)
            log.push_back("text " + event.text);
        else if (event.kind == PlatformEvent::kWindowResized)
            log.push_back("resize " + std::to_string(int(event.x)) + "x" + std::to_string(int(event.y)));
    }

    std::vector<std::string> log;
    std::function<void()> onLaunch;
    std::function<void()> onActive;
};

class ApplicationTest : public testing::Test
{
protected:
    void SetUp() override { PlatformTestInput::Reset(); }
    void TearDown() override { PlatformTestInput::Reset(); }

    ApplicationOptions Simulated()
    {
        ApplicationOptions options;
        options.simulatedFrameTime = 0.02;
        return options;
    }
    RecordingDelegate m_Delegate;
    std::shared_ptr<DisplayLink> m_Link;
    int m_Ticks = 0;
};

TEST_F(ApplicationTest, LaunchIsFollowedByOneActivationAndDeferredCallsRunAfterIt)
{
    m_Delegate.onActive = [this]
    {
        Application::Shared()->PerformOnNextTurn([this] {
            m_Delegate.log.push_back("deferred");
            Application::Shared()->Terminate(3);
        });
        m_Delegate.log.push_back("active returns");
    };
    EXPECT_EQ(Application::Main(Simulated(), m_Delegate), 3);
    EXPECT_EQ(m_Delegate.log, (std::vector<std::string>{"launch", "active", "active returns",
                                                        "deferred", "terminate"}));
    EXPECT_EQ(Application::Shared(), nullptr);
}

TEST_F(ApplicationTest, LifecycleChangesAreDeliveredOnceEach)
{
    m_Delegate.onLaunch = [this]
    {
        m_Link = Application::Shared()->CreateDisplayLink([this] { ++m_Ticks; });
    };
    PlatformTestInput::SetTickScript(
        [](long tick)
        {
            if (tick == 1)
            {
                PlatformTestInput::InjectLifecycle(PlatformEvent::kResignActive);
                PlatformTestInput::InjectLifecycle(PlatformEvent::kResignActive);
                PlatformTestInput::InjectLifecycle(PlatformEvent::kEnterBackground);
                PlatformTestInput::InjectLifecycle(PlatformEvent::kActivate);
                PlatformTestInput::InjectLifecycle(PlatformEvent::kMemoryWarning);
            }
            if (tick == 2)
                PlatformTestInput::InjectLifecycle(PlatformEvent::kTerminate);
        });
    EXPECT_EQ(Application::Main(Simulated(), m_Delegate), 0);
    EXPECT_EQ(m_Delegate.log,
              (std::vector<std::string>{"launch", "active", "resign", "background", "foreground",
                                        "active", "memory", "terminate"}));
    EXPECT_EQ(m_Ticks, 2);
}

TEST_F(ApplicationTest, InjectedEventsArriveBetweenTicksInOrder)
{
    m_Delegate.onLaunch = [this]
    {
        m_Link = Application::Shared()->CreateDisplayLink(
            [this]
            {
                m_Delegate.log.push_back("tick");
                if (++m_Ticks == 3)
                    Application::Shared()->Terminate(0);
            });
    };
    PlatformTestInput::SetTickScript(
        [](long tick)
        {
            if (tick == 1)
            {
                PlatformTestInput::InjectTouch(5, 0, 10.0f, 20.0f);
                PlatformTestInput::InjectKeyboardText("a");
                PlatformTestInput::InjectResize(667, 375);
            }
        });
    Application::Main(Simulated(), m_Delegate);
    EXPECT_EQ(m_Delegate.log, (std::vector<std::string>{"launch", "active", "tick", "touch 5",
                                                        "text a", "resize 667x375", "tick",
                                                        "tick", "terminate"}));
}

TEST_F(ApplicationTest, APausedOrInvalidatedLinkDoesNotFireAndWithoutLinksAHeadlessRunEnds)
{
    m_Delegate.onLaunch = [this]
    {
        m_Link = Application::Shared()->CreateDisplayLink(
            [this]
            {
                ++m_Ticks;
                if (m_Ticks == 2)
                    m_Link->SetPaused(true);
            });
    };
    PlatformTestInput::SetTickScript(
        [this](long tick)
        {
            if (tick == 5)
                m_Link->Invalidate();
        });
    EXPECT_EQ(Application::Main(Simulated(), m_Delegate), 0);
    EXPECT_EQ(m_Ticks, 2);
    EXPECT_EQ(m_Delegate.log.back(), "terminate");
}

TEST_F(ApplicationTest, OnTheRealClockALinkFiresAtItsRate)
{
    timespec start{}, end{};
    m_Delegate.onLaunch = [this]
    {
        m_Link = Application::Shared()->CreateDisplayLink(
            [this]
            {
                if (++m_Ticks == 4)
                    Application::Shared()->Terminate(0);
            });
        m_Link->SetFrameInterval(2);
    };
    clock_gettime(CLOCK_MONOTONIC, &start);
    Application::Main(ApplicationOptions(), m_Delegate);
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double elapsed = double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec);
    // Four ticks at 30 a second: the first at once, then three periods of 1/30 s.
    EXPECT_GE(elapsed, 3.0 / 30.0 - 0.005);
    EXPECT_EQ(m_Ticks, 4);
}

TEST_F(ApplicationTest, SensorReadingsReachTheMotionManagerWhileItsUpdatesRun)
{
    std::vector<double> readings;
    MotionManager* motion = CreateMotionManager();
    motion->StartAccelerometerUpdates(1.0 / 60.0, [&](const MotionVector& a, double)
                                      { readings.push_back(a.x); });
    m_Delegate.onLaunch = [] { Application::Shared()->PerformOnNextTurn([] {}); };
    PlatformTestInput::InjectAcceleration(0.5f, 0.0f, 0.0f, 1.0);
    PlatformTestInput::InjectGyroscope(1.0f, 2.0f, 3.0f);
    Application::Main(Simulated(), m_Delegate);
    EXPECT_EQ(readings, std::vector<double>{0.5});
    MotionVector gyro;
    // Gyroscope updates were never started: nothing was kept.
    EXPECT_FALSE(motion->LatestGyroscope(gyro));
    DestroyMotionManager();
}

TEST_F(ApplicationTest, TestControllersReplaceTheFrameworksAndCountPausePresses)
{
    EXPECT_FALSE(GameControllerFrameworkAvailable());
    GameControllerState pad;
    pad.vendorName = "Pad";
    pad.pausePresses = 2;
    PlatformTestInput::ConnectGameController(pad);
    ASSERT_EQ(GameControllerCount(), 1);
    GameControllerState read;
    EXPECT_TRUE(ReadGameController(0, read, true));
    EXPECT_EQ(read.pausePresses, 2);
    EXPECT_TRUE(ReadGameController(0, read));
    EXPECT_TRUE(ReadGameController(0, read));
    EXPECT_EQ(read.pausePresses, 0);
    EXPECT_FALSE(ReadGameController(1, read));
}

TEST_F(ApplicationTest, ASecondApplicationIsRefusedWhileOneRuns)
{
    int nested = -1;
    m_Delegate.onLaunch = [&]
    {
        RecordingDelegate other;
        nested = Application::Main(Simulated(), other);
        Application::Shared()->Exit(0);
    };
    testing::internal::CaptureStdout();
    Application::Main(Simulated(), m_Delegate);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nested, 1);
    EXPECT_NE(output.find("   the application is already running"), std::string::npos);
    // Exit ends the run without the termination callback.
    EXPECT_EQ(m_Delegate.log.back(), "launch");
}
} // namespace
