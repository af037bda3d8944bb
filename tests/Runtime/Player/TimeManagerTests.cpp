#include "Runtime/Player/TimeManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
double g_Now = 0.0;

double FakeRealTime()
{
    return g_Now;
}

// The manager outside the manager table, destroyed at the end of the test.
class TestTimeManager : public TimeManager
{
public:
    TestTimeManager() : TimeManager(kMemDefault, kCreateObjectDefault) {}
    ~TestTimeManager() override = default;
};

class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Now = 100.0;
        TimeManager::SetRealTimeFunction(&FakeRealTime);
        m_Time.emplace();
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        m_Time.reset();
        TimeManager::SetRealTimeFunction(nullptr);
    }

    // One frame at real time `now`: the frame step and every fixed step owed; returns their
    // number.
    int Frame(double now)
    {
        g_Now = now;
        m_Time->StepFrameTime();
        int fixedSteps = 0;
        while (m_Time->StepFixedTime())
            ++fixedSteps;
        return fixedSteps;
    }

    // The two frames after a reset (skipped, then the default step), at 1/60 s intervals.
    void WarmUp()
    {
        Frame(100.0 + 1.0 / 60.0);
        Frame(100.0 + 2.0 / 60.0);
    }

    TestTimeManager& Time() { return *m_Time; }

private:
    std::optional<TestTimeManager> m_Time;
};

TEST_F(TimeManagerTest, FirstFramesAfterAResetSkipThenTakeTheDefaultStep)
{
    g_Now = 100.5;
    Time().StepFrameTime();
    EXPECT_EQ(Time().GetCurTime(), 0.0f);
    EXPECT_EQ(Time().GetFrameCount(), 1);
    EXPECT_EQ(Time().GetEngineFrameCount(), 1);
    EXPECT_FLOAT_EQ(Time().FrameTime().m_UnscaledDeltaTime, 0.5f);

    // The forced first fixed step runs at fixed time 0.
    EXPECT_TRUE(Time().StepFixedTime());
    EXPECT_TRUE(Time().IsInFixedStep());
    EXPECT_EQ(Time().FixedTime().m_CurTime, 0.0);
    EXPECT_FALSE(Time().StepFixedTime());
    EXPECT_FALSE(Time().IsInFixedStep());

    Time().SetTimeScale(0.5f);
    g_Now = 107.0; // a long real gap does not matter to the default step
    Time().StepFrameTime();
    EXPECT_DOUBLE_EQ(Time().FrameTime().m_CurTime, double(0.02f * 0.5f));
    EXPECT_EQ(Time().FrameTime().m_SmoothingWeight, 0.0f);
    EXPECT_FALSE(Time().StepFixedTime()); // 0.01 < 0.02
}

TEST_F(TimeManagerTest, ScaleOneFollowsRealTimeExactly)
{
    WarmUp();
    const double zero = (100.0 + 2.0 / 60.0) - double(0.02f);
    for (int frame = 3; frame < 200; ++frame)
    {
        const double now = 100.0 + frame / 60.0;
        Frame(now);
        ASSERT_EQ(Time().FrameTime().m_CurTime, now - zero) << frame;
    }
    // After the loop the fixed clock lies less than one step behind the frame clock.
    const double fixed = Time().FixedTime().m_CurTime;
    EXPECT_LE(fixed, Time().FrameTime().m_CurTime);
    EXPECT_GT(fixed + Time().GetFixedDeltaTime(), Time().FrameTime().m_CurTime);
}

TEST_F(TimeManagerTest, StallAdvancesByTheMaximumStep)
{
    WarmUp();
    const double before = Time().FrameTime().m_CurTime;
    const int fixedSteps = Frame(100.0 + 2.0 / 60.0 + 5.0);
    EXPECT_DOUBLE_EQ(Time().FrameTime().m_CurTime - before, double(1.0f / 3.0f));
    EXPECT_TRUE(fixedSteps == 16 || fixedSteps == 17) << fixedSteps;
}

TEST_F(TimeManagerTest, ScaleZeroStopsTheFrameClockButNotRealTime)
{
    WarmUp();
    Time().SetTimeScale(0.0f);
    const double frozen = Time().FrameTime().m_CurTime;
    const float unscaledBefore = Time().GetUnscaledTime();
    const double fixedUnscaled = Time().FixedTime().m_UnscaledTime;
    for (int frame = 3; frame < 10; ++frame)
        EXPECT_EQ(Frame(100.0 + frame / 60.0), 0) << frame;
    EXPECT_EQ(Time().FrameTime().m_CurTime, frozen);
    EXPECT_EQ(Time().GetDeltaTime(), 0.0f);
    EXPECT_EQ(Time().ActiveTime().m_InvDeltaTime, 1.0f);
    EXPECT_GT(Time().GetUnscaledTime(), unscaledBefore);
    EXPECT_EQ(Time().FixedTime().m_UnscaledTime, fixedUnscaled);
    EXPECT_NEAR(Time().ElapsedRealtime(), 9.0 / 60.0, 1e-9);
}

TEST_F(TimeManagerTest, TinyStepsGiveAnInverseDeltaOfOne)
{
    WarmUp();
    Time().SetTimeScale(0.5f);
    Frame(100.0 + 2.0 / 60.0); // no real time passed: 0.00001 x 0.5
    EXPECT_GT(Time().GetDeltaTime(), 0.0f);
    EXPECT_EQ(Time().ActiveTime().m_InvDeltaTime, 1.0f);
    EXPECT_EQ(CalcInvDeltaTime(0.00001f), 1.0f);
    EXPECT_EQ(CalcInvDeltaTime(0.5f), 2.0f);
}

TEST_F(TimeManagerTest, TimeScaleOutsideZeroToHundredIsRefused)
{
    const struct
    {
        float scale;
        bool accepted;
    } cases[] = {{0.0f, true},    {100.0f, true}, {2.5f, true},
                 {100.5f, false}, {-1.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        Time().SetTimeScale(1.0f);
        ScopedLogCapture capture;
        Time().SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(Time().GetTimeScale(), c.scale);
            EXPECT_EQ(capture.Count(), 0u);
        }
        else
        {
            EXPECT_EQ(Time().GetTimeScale(), 1.0f);
            EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
            EXPECT_TRUE(
                capture.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."));
        }
    }
}

TEST_F(TimeManagerTest, AfterASceneLoadTimeSinceLevelLoadStartsAtZero)
{
    WarmUp();
    for (int frame = 3; frame < 30; ++frame)
        Frame(100.0 + frame / 60.0);
    Time().SetTimeScale(2.0f);
    Time().DidLoadLevel();
    Frame(100.0 + 30.0 / 60.0);
    EXPECT_EQ(Time().GetTimeSinceLevelLoad(), 0.0f);
    Frame(100.0 + 31.0 / 60.0);
    EXPECT_FLOAT_EQ(Time().GetTimeSinceLevelLoad(), 0.02f * 2.0f);
}

// The stored form: four floats in field order (fixed step, maximum step, time scale,
// maximum particle step).
dynamic_array<std::uint8_t> StoredFields(std::array<float, 4> values)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    for (float value : values)
    {
        std::uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        for (std::uint8_t byte : raw)
            bytes.PushBack(byte);
    }
    return bytes;
}

TEST_F(TimeManagerTest, StreamsItsFourFieldsBackToBack)
{
    dynamic_array<std::uint8_t> bytes = StoredFields({0.01f, 0.25f, 1.5f, 0.05f});
    EXPECT_EQ(ReadObjectBytes(Time(), bytes), bytes.size());
    EXPECT_EQ(Time().GetFixedDeltaTime(), 0.01f);
    EXPECT_EQ(Time().GetMaximumTimestep(), 0.25f);
    EXPECT_EQ(Time().GetTimeScale(), 1.5f);
    EXPECT_EQ(Time().GetMaximumParticleTimestep(), 0.05f);

    dynamic_array<std::uint8_t> written = WriteObjectBytes(Time());
    ASSERT_EQ(written.size(), bytes.size());
    EXPECT_EQ(std::memcmp(written.data(), bytes.data(), bytes.size()), 0);
}

TEST_F(TimeManagerTest, ConsistencyRepairsStoredValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float fixedStep, maximumStep, maximumParticleStep;
        float expectedFixed, expectedMaximum, expectedParticle;
    } cases[] = {
        {0.0f, 0.5f, 0.5f, 0.0001f, 0.5f, 0.5f},    {20.0f, 0.5f, 0.5f, 10.0f, 10.0f, 10.0f},
        {0.02f, 0.01f, 0.03f, 0.02f, 0.02f, 0.03f}, {0.02f, nan, nan, 0.02f, 0.02f, 0.02f},
        {nan, 0.5f, 0.01f, 0.02f, 0.5f, 0.02f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixedStep);
        dynamic_array<std::uint8_t> bytes =
            StoredFields({c.fixedStep, c.maximumStep, 1.0f, c.maximumParticleStep});
        EXPECT_EQ(ReadObjectBytes(Time(), bytes), bytes.size());
        Time().CheckConsistency();
        EXPECT_EQ(Time().GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(Time().GetMaximumTimestep(), c.expectedMaximum);
        EXPECT_EQ(Time().GetMaximumParticleTimestep(), c.expectedParticle);
    }
}

// The global managers are loaded on demand, without the consistency check: activation
// repairs what would stop or stall the clocks as well.
TEST_F(TimeManagerTest, StoredValuesThatWouldStallTheClocksAreRepairedWhenLoaded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float fixedStep, timeScale;
        float expectedFixed, expectedScale;
    } cases[] = {
        {0.0f, 1.0f, 0.0001f, 1.0f},   {-0.02f, 1.0f, 0.0001f, 1.0f},
        {nan, 1.0f, 0.02f, 1.0f},      {1e-9f, 1.0f, 0.0001f, 1.0f},
        {0.02f, 1e30f, 0.02f, 100.0f}, {0.02f, infinity, 0.02f, 100.0f},
        {0.02f, -3.0f, 0.02f, 0.0f},   {0.02f, nan, 0.02f, 1.0f},
    };
    for (bool checked : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(checked);
            SCOPED_TRACE(c.fixedStep);
            SCOPED_TRACE(c.timeScale);
            dynamic_array<std::uint8_t> bytes =
                StoredFields({c.fixedStep, 0.33333334f, c.timeScale, 0.03f});
            EXPECT_EQ(ReadObjectBytes(Time(), bytes), bytes.size());
            if (checked)
                Time().CheckConsistency();
            Time().ActivateAfterLoad(kAwakeLoadedFromFile);
            EXPECT_EQ(Time().GetFixedDeltaTime(), c.expectedFixed);
            EXPECT_EQ(Time().GetTimeScale(), c.expectedScale);
            EXPECT_EQ(Time().FixedTime().m_InvDeltaTime, 1.0f / c.expectedFixed);
        }
}

// However much one frame owes, it runs at most the steps of the maximum allowed timestep (and
// the carried remainder); the fixed clock then drops the rest instead of falling behind.
TEST_F(TimeManagerTest, OneFrameRunsAtMostTheStepsOfTheMaximumTimestep)
{
    const struct
    {
        float fixedStep, maximumStep, timeScale;
        double stall;
        int expectedSteps;
    } cases[] = {
        {0.02f, 0.33333334f, 1.0f, 5.0, -1},   // 16 or 17, within the bound
        {0.02f, 0.33333334f, 100.0f, 5.0, 18}, // owes 1667
        // 10 s over the float nearest 0.0001 s is just above 100000 steps; plus the remainder.
        {0.0001f, 10.0f, 100.0f, 60.0, 100002},
        {0.0001f, 1e30f, 100.0f, 3600.0, 100002}, // the longest fixed step bounds it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timeScale);
        SCOPED_TRACE(c.stall);
        dynamic_array<std::uint8_t> bytes =
            StoredFields({c.fixedStep, c.maximumStep, c.timeScale, 0.03f});
        EXPECT_EQ(ReadObjectBytes(Time(), bytes), bytes.size());
        Time().ActivateAfterLoad(kAwakeLoadedFromFile);
        g_Now = 100.0;
        Time().ResetTime(true);
        WarmUp();
        Frame(100.0 + 3.0 / 60.0);
        const int steps = Frame(100.0 + 3.0 / 60.0 + c.stall);
        if (c.expectedSteps < 0)
            EXPECT_TRUE(steps == 16 || steps == 17) << steps;
        else
            EXPECT_EQ(steps, c.expectedSteps);
        EXPECT_LE(static_cast<std::uint32_t>(steps), Time().MaxFixedStepsPerFrame());
        const double lag = Time().FrameTime().m_CurTime - Time().FixedTime().m_CurTime;
        EXPECT_GE(lag, 0.0);
        EXPECT_LT(lag, Time().GetFixedDeltaTime());
        // The next ordinary frame runs what it owes, the remainder carried.
        const int next = Frame(100.0 + 4.0 / 60.0 + c.stall);
        EXPECT_LE(static_cast<std::uint32_t>(next), Time().MaxFixedStepsPerFrame());
        EXPECT_FALSE(Time().FixedStepPending());
    }
}

TEST_F(TimeManagerTest, DefaultsAndActivation)
{
    dynamic_array<std::uint8_t> bytes = StoredFields({0.05f, 1.0f, 3.0f, 1.0f});
    EXPECT_EQ(ReadObjectBytes(Time(), bytes), bytes.size());
    Time().ResetToDefaults();
    EXPECT_EQ(Time().GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time().GetTimeScale(), 1.0f);
    EXPECT_EQ(Time().GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(Time().GetMaximumParticleTimestep(), 0.03f);
    Time().ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(Time().FixedTime().m_SmoothDeltaTime, 0.02f);
    EXPECT_EQ(Time().FixedTime().m_InvDeltaTime, 50.0f);
}

TEST_F(TimeManagerTest, ActivatedManagerIsTheDelayedCallClockUntilDestroyed)
{
    {
        TestTimeManager manager;
        manager.ResetTime(true);
        manager.ActivateAfterLoad(kAwakeLoadedFromFile);
        const DelayedCallManagerClocks* clocks = GetDelayedCallManagerClocks();
        ASSERT_EQ(clocks, &manager.DelayedCallClocksSource());
        g_Now = 100.1;
        manager.StepFrameTime();
        g_Now = 100.2;
        manager.StepFrameTime();
        EXPECT_EQ(clocks->FrameClock(), manager.FrameTime().m_CurTime);
        EXPECT_EQ(clocks->FrameCount(), 2);
        ASSERT_TRUE(manager.StepFixedTime());
        EXPECT_EQ(clocks->CurrentClock(), manager.FixedTime().m_CurTime);
        EXPECT_EQ(clocks->FixedStepClock(), manager.FixedTime().m_CurTime);
    }
    EXPECT_EQ(GetDelayedCallManagerClocks(), nullptr);
}

// Runs frames of the player loop at a fixed real frame interval and counts the fixed-update
// and variable-update slot calls.
int g_FixedCalls = 0;
int g_VariableCalls = 0;

class TimeManagerPlayerLoopTest : public TimeManagerTest
{
protected:
    void SetUp() override
    {
        TimeManagerTest::SetUp();
        std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), m_Saved.begin());
        std::fill(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), nullptr);
        InstallDefaultPlayerLoopCallbacks();
        PlayerLoopSlotTable[35] = [] { ++g_FixedCalls; };    // a fixed-update module slot
        PlayerLoopSlotTable[72] = [] { ++g_VariableCalls; }; // a variable-update module slot
        SetPlayerLoopTimeSource(&Time());
        g_FixedCalls = 0;
        g_VariableCalls = 0;
    }
    void TearDown() override
    {
        SetPlayerLoopTimeSource(nullptr);
        std::copy(m_Saved.begin(), m_Saved.end(), std::begin(PlayerLoopSlotTable));
        TimeManagerTest::TearDown();
    }

private:
    std::array<PlayerLoopFunction, kPlayerLoopSlotCount> m_Saved{};
};

TEST_F(TimeManagerPlayerLoopTest, FixedStepsFollowTheFrameClock)
{
    const struct
    {
        double frameInterval;
        float timeScale;
        int frames;
        int expectedFixed;
    } cases[] = {
        // Frame time after n frames: the skipped first frame, the 0.02 s default step, then
        // real time; fixed steps: the forced one at 0 plus one per whole 0.02 s.
        {1.0 / 60.0, 1.0f, 60, 1 + 49}, // 0.02 + 58/60 = 0.98667 s
        {1.0 / 30.0, 1.0f, 30, 1 + 47}, // 0.02 + 28/30 = 0.95333 s
        {1.0 / 60.0, 2.0f, 60, 1 + 98}, // 0.04 + 58/60 x 2 = 1.97333 s
        {1.0 / 60.0, 0.0f, 60, 1},      // the clock never moves
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frameInterval);
        SCOPED_TRACE(c.timeScale);
        g_Now = 100.0;
        Time().ResetTime(true);
        Time().SetTimeScale(c.timeScale);
        g_FixedCalls = 0;
        g_VariableCalls = 0;
        for (int frame = 1; frame <= c.frames; ++frame)
        {
            g_Now = 100.0 + frame * c.frameInterval;
            PlayerLoop();
        }
        EXPECT_EQ(g_VariableCalls, c.frames);
        EXPECT_EQ(g_FixedCalls, c.expectedFixed);
        EXPECT_EQ(Time().GetFrameCount(), c.frames);
        EXPECT_FALSE(Time().IsInFixedStep());
    }
}
} // namespace
