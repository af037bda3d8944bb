// The touch table of the iOS player: slots found and taken, phases merged within a frame,
// one snapshot published per frame, and the acceleration list.
#include "Runtime/Player/TouchInput.h"

#include "Platform/iOS/OsVersion.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class TouchInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ComputeOsVersionFlags("9.3");
        GetIPhoneScreenState() = IPhoneScreenState();
        SetScreenSizeAndOrientation(750, 1334, 1);
        m_View = TouchView{0.0f, 0.0f, 375.0f, 667.0f};
        SetTouchMainView(&m_View);
        ResetInput();
    }
    void TearDown() override
    {
        ResetInput();
        SetTouchMainView(nullptr);
        SetViewTouchPolicy(&m_Toolbar, 2);
        SetViewTouchPolicy(&m_Overlay, 2);
        GetIPhoneScreenState() = IPhoneScreenState();
    }

    PlatformTouch Touch(std::uint64_t id, int phase, float x, float y, double time,
                        const TouchView* view = nullptr)
    {
        PlatformTouch touch;
        touch.identity = id;
        touch.view = view != nullptr ? view : &m_View;
        touch.phase = phase;
        touch.x = x;
        touch.y = y;
        const auto last = m_Last.find(id);
        touch.previousX = last != m_Last.end() ? last->second.first : x;
        touch.previousY = last != m_Last.end() ? last->second.second : y;
        touch.timestamp = time;
        touch.tapCount = 1;
        m_Last[id] = {x, y};
        return touch;
    }

    // One event with one touch; the event reports the touches still down.
    void Send(const PlatformTouch& touch)
    {
        if (touch.phase == PlatformTouch::kBegan)
            m_Down[touch.identity] = touch;
        std::vector<PlatformTouch> all;
        for (auto& [id, down] : m_Down)
            all.push_back(id == touch.identity ? touch : down);
        ProcessTouchEvent(&touch, 1, all.data(), int(all.size()));
        if (touch.phase == PlatformTouch::kEnded || touch.phase == PlatformTouch::kCancelled)
            m_Down.erase(touch.identity);
    }

    VeltaTouch Published(std::uint32_t index)
    {
        VeltaTouch touch;
        EXPECT_TRUE(GetTouch(index, touch));
        return touch;
    }

    TouchView m_View;
    TouchView m_Toolbar{0.0f, 600.0f, 375.0f, 40.0f};
    TouchView m_Overlay{100.0f, 200.0f, 50.0f, 50.0f};
    std::map<std::uint64_t, std::pair<float, float>> m_Last;
    std::map<std::uint64_t, PlatformTouch> m_Down;
};

TEST_F(TouchInputTest, ATapBetweenTwoFramesIsPublishedAsBeganThenEndedAndFreesItsSlot)
{
    Send(Touch(7, PlatformTouch::kBegan, 100.0f, 200.0f, 1.0));
    Send(Touch(7, PlatformTouch::kEnded, 100.0f, 200.0f, 1.05));
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, PlatformTouch::kBegan);
    EXPECT_EQ(Published(0).tapCount, 1);
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, PlatformTouch::kEnded);
    EXPECT_EQ(GetLiveTouchCount(), 0u);
    PublishTouches();
    EXPECT_EQ(GetTouchCount(), 0u);
}

TEST_F(TouchInputTest, TwoMovesInOneFrameAccumulateDeltaAndTime)
{
    Send(Touch(1, PlatformTouch::kBegan, 100.0f, 100.0f, 1.0));
    PublishTouches();
    Send(Touch(1, PlatformTouch::kMoved, 110.0f, 100.0f, 1.1));
    Send(Touch(1, PlatformTouch::kMoved, 130.0f, 100.0f, 1.3));
    PublishTouches();
    const VeltaTouch touch = Published(0);
    EXPECT_EQ(touch.phase, PlatformTouch::kMoved);
    // 30 points at 2 pixels per point.
    EXPECT_FLOAT_EQ(touch.positionDelta.x, 60.0f);
    EXPECT_NEAR(touch.timeDelta, 0.3f, 1e-5f);
}

TEST_F(TouchInputTest, AStillTouchIsStationaryWithNoDelta)
{
    Send(Touch(1, PlatformTouch::kBegan, 100.0f, 100.0f, 1.0));
    PublishTouches();
    PublishTouches();
    EXPECT_EQ(Published(0).phase, PlatformTouch::kStationary);
    EXPECT_FLOAT_EQ(Published(0).positionDelta.x, 0.0f);
}

TEST_F(TouchInputTest, ATableThatHeldStillStillPublishesTheNextEvents)
{
    Send(Touch(1, PlatformTouch::kBegan, 100.0f, 100.0f, 1.0));
    Send(Touch(2, PlatformTouch::kBegan, 200.0f, 100.0f, 1.0));
    PublishTouches();
    PublishTouches();
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 2u);
    EXPECT_EQ(Published(1).phase, PlatformTouch::kStationary);
    // A move, a new touch and an end after frames in which nothing changed.
    Send(Touch(2, PlatformTouch::kMoved, 210.0f, 100.0f, 1.5));
    Send(Touch(3, PlatformTouch::kBegan, 300.0f, 100.0f, 1.5));
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 3u);
    EXPECT_EQ(Published(0).phase, PlatformTouch::kStationary);
    EXPECT_EQ(Published(1).phase, PlatformTouch::kMoved);
    EXPECT_NEAR(Published(1).positionDelta.x, 20.0f, 1e-3f);
    EXPECT_EQ(Published(2).phase, PlatformTouch::kBegan);
    PublishTouches();
    EXPECT_EQ(Published(1).phase, PlatformTouch::kStationary);
    EXPECT_FLOAT_EQ(Published(1).positionDelta.x, 0.0f);
    Send(Touch(1, PlatformTouch::kEnded, 100.0f, 100.0f, 2.0));
    PublishTouches();
    EXPECT_EQ(Published(0).phase, PlatformTouch::kEnded);
    PublishTouches();
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 2u);
    EXPECT_EQ(Published(0).fingerId, 1);
    EXPECT_EQ(Published(0).phase, PlatformTouch::kStationary);
}

TEST_F(TouchInputTest, MovedAndStationaryInOneFramePublishMovedInEitherOrder)
{
    for (const bool movedFirst : {true, false})
    {
        ResetInput();
        m_Down.clear();
        Send(Touch(1, PlatformTouch::kBegan, 10.0f, 10.0f, 1.0));
        PublishTouches();
        const int first = movedFirst ? PlatformTouch::kMoved : PlatformTouch::kStationary;
        const int second = movedFirst ? PlatformTouch::kStationary : PlatformTouch::kMoved;
        Send(Touch(1, first, 20.0f, 10.0f, 1.1));
        Send(Touch(1, second, 20.0f, 10.0f, 1.2));
        PublishTouches();
        EXPECT_EQ(Published(0).phase, PlatformTouch::kMoved) << "moved first: " << movedFirst;
    }
}

TEST_F(TouchInputTest, PositionsFlipYAndScaleToScreenPixels)
{
    Send(Touch(1, PlatformTouch::kBegan, 0.0f, 0.0f, 1.0));
    Send(Touch(2, PlatformTouch::kBegan, 375.0f, 667.0f, 1.0));
    PublishTouches();
    EXPECT_FLOAT_EQ(Published(0).position.y, 1334.0f);
    EXPECT_FLOAT_EQ(Published(0).rawPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(Published(1).position.x, 750.0f);
    EXPECT_FLOAT_EQ(Published(1).position.y, 0.0f);
    EXPECT_EQ(Published(1).fingerId, 1);
}

TEST_F(TouchInputTest, The129thTouchIsLoggedAndDropped)
{
    std::vector<PlatformTouch> touches;
    for (std::uint64_t id = 1; id <= 129; ++id)
        touches.push_back(Touch(id, PlatformTouch::kBegan, 1.0f, 1.0f, 1.0));
    ScopedLogCapture capture;
    ProcessTouchEvent(touches.data(), int(touches.size()), touches.data(), int(touches.size()));
    PublishTouches();
    EXPECT_EQ(GetTouchCount(), 128u);
    EXPECT_TRUE(capture.Contains("Out of free touches!"));
    VeltaTouch beyond;
    EXPECT_FALSE(GetTouch(128, beyond));
}

TEST_F(TouchInputTest, TouchesOfIgnoredViewsNeverEnterAndConvertedViewsCountAgainstTheMainView)
{
    SetViewTouchPolicy(&m_Toolbar, 0);
    SetViewTouchPolicy(&m_Overlay, 1);
    Send(Touch(1, PlatformTouch::kBegan, 10.0f, 10.0f, 1.0, &m_Toolbar));
    Send(Touch(2, PlatformTouch::kBegan, 0.0f, 0.0f, 1.0, &m_Overlay));
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 1u);
    // The overlay's origin (100, 200) in the main view.
    EXPECT_FLOAT_EQ(Published(0).rawPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(Published(0).rawPosition.y, 200.0f);
}

TEST_F(TouchInputTest, ATouchTheEventNoLongerReportsIsCancelled)
{
    Send(Touch(1, PlatformTouch::kBegan, 10.0f, 10.0f, 1.0));
    PublishTouches();
    const PlatformTouch other = Touch(2, PlatformTouch::kBegan, 20.0f, 20.0f, 1.1);
    ProcessTouchEvent(&other, 1, &other, 1);
    PublishTouches();
    ASSERT_EQ(GetTouchCount(), 2u);
    EXPECT_EQ(Published(0).phase, PlatformTouch::kCancelled);
    EXPECT_EQ(Published(1).phase, PlatformTouch::kBegan);
}

TEST_F(TouchInputTest, WithoutForceTouchPressureIsOne)
{
    PlatformTouch touch = Touch(1, PlatformTouch::kBegan, 10.0f, 10.0f, 1.0);
    touch.force = 0.3f;
    touch.maximumPossibleForce = 6.0f;
    Send(touch);
    PublishTouches();
    EXPECT_FLOAT_EQ(Published(0).pressure, 1.0f);
    EXPECT_FLOAT_EQ(Published(0).maximumPossiblePressure, 1.0f);
    EXPECT_FALSE(IsTouchPressureSupported());
}

TEST_F(TouchInputTest, ActiveTouchesLeaveOutEndedAndIndirectOnes)
{
    Send(Touch(1, PlatformTouch::kBegan, 10.0f, 10.0f, 1.0));
    PlatformTouch indirect = Touch(2, PlatformTouch::kBegan, 10.0f, 10.0f, 1.0);
    indirect.type = PlatformTouch::kIndirect;
    Send(indirect);
    PublishTouches();
    EXPECT_EQ(CountActiveTouches(), 1u);
}

TEST_F(TouchInputTest, AccelerationEventsKeepTheirGapsAndAFullListDropsTheRest)
{
    RecordAccelerationEvent(0.1f, 0.2f, -0.9f, 10.0);
    RecordAccelerationEvent(0.1f, 0.2f, -0.9f, 10.5);
    ASSERT_EQ(GetAccelerationEventCount(), 2);
    EXPECT_FLOAT_EQ(GetAccelerationEvent(1).timeDelta, 0.5f);
    for (int i = 0; i < 200; ++i)
        RecordAccelerationEvent(0.0f, 0.0f, float(i), 11.0 + i);
    EXPECT_EQ(GetAccelerationEventCount(), kMaxAccelerationEvents);
    float latest[3];
    GetLatestAcceleration(latest);
    EXPECT_FLOAT_EQ(latest[2], 199.0f);
    // The next frame starts a new list.
    PublishTouches();
    RecordAccelerationEvent(1.0f, 0.0f, 0.0f, 300.0);
    EXPECT_EQ(GetAccelerationEventCount(), 1);
}
} // namespace
