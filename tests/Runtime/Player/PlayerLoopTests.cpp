#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "Runtime/Player/ScriptMessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
std::vector<int> g_Calls;

template <int Slot>
void RecordCall()
{
    g_Calls.push_back(Slot);
}

template <int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)>
MakeRecorders(std::integer_sequence<int, Slots...>)
{
    return {&RecordCall<Slots>...};
}

const std::array<PlayerLoopFunction, kPlayerLoopSlotCount> kRecorders =
    MakeRecorders(std::make_integer_sequence<int, kPlayerLoopSlotCount>());

const std::vector<int> kPreUpdateOrder = {0,  1,  3,  2,  4,  5,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                          24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const std::vector<int> kFixedOrder = {34, 46, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
const std::vector<int> kUpdateOrder = {
    47, 48, 49,  50, 55,  51, 52, 53, 54, 56,  57, 58, 59, 60,  61,  62,  63,  64,  65,  66, 67,
    68, 69, 74,  75, 108, 76, 70, 71, 72, 77,  78, 79, 80, 81,  82,  83,  84,  85,  86,  73, 87,
    88, 89, 109, 90, 91,  92, 93, 94, 95, 107, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106};

// Owes a given number of fixed steps per frame.
class FixedStepsOwed : public PlayerLoopTimeSource
{
public:
    void StepFrameTime() override
    {
        ++frameSteps;
        owedThisFrame = stepsPerFrame;
    }
    bool StepFixedTime() override
    {
        if (owedThisFrame == 0)
            return false;
        --owedThisFrame;
        return true;
    }

    int stepsPerFrame = 0;
    int owedThisFrame = 0;
    int frameSteps = 0;
};

class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), m_Saved.begin());
        std::fill(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), nullptr);
        m_SavedTime = GetPlayerLoopTimeSource();
        SetPlayerLoopTimeSource(&m_Time);
        m_SavedFrameState = GetPlayerFrameState();
        g_Calls.clear();
    }
    void TearDown() override
    {
        std::copy(m_Saved.begin(), m_Saved.end(), std::begin(PlayerLoopSlotTable));
        SetPlayerLoopTimeSource(m_SavedTime);
        GetPlayerFrameState() = m_SavedFrameState;
    }

    // Every frame slot records its number; slot 0 also steps the time source, as the
    // time-update slot does.
    void FillFrameSlotsWithRecorders()
    {
        for (int slot = 0; slot < 110; ++slot)
            PlayerLoopSlotTable[slot] = kRecorders[slot];
        PlayerLoopSlotTable[0] = [] { // captures nothing: a plain function
            g_Calls.push_back(0);
            GetPlayerLoopTimeSource()->StepFrameTime();
        };
    }

    FixedStepsOwed m_Time;

private:
    std::array<PlayerLoopFunction, kPlayerLoopSlotCount> m_Saved{};
    PlayerLoopTimeSource* m_SavedTime = nullptr;
    PlayerFrameState m_SavedFrameState;
};

std::vector<int> ExpectedFrame(int fixedSteps)
{
    std::vector<int> expected = kPreUpdateOrder;
    for (int step = 0; step < fixedSteps; ++step)
        expected.insert(expected.end(), kFixedOrder.begin(), kFixedOrder.end());
    expected.insert(expected.end(), kUpdateOrder.begin(), kUpdateOrder.end());
    return expected;
}

TEST_F(PlayerLoopTest, CallsEveryFrameSlotInTheFixedOrderOncePerOwedFixedStep)
{
    for (int owed : {0, 1, 3})
    {
        SCOPED_TRACE(owed);
        FillFrameSlotsWithRecorders();
        m_Time.stepsPerFrame = owed;
        g_Calls.clear();
        PlayerLoop();
        EXPECT_EQ(g_Calls, ExpectedFrame(owed));
    }
}

TEST_F(PlayerLoopTest, FrameWithoutTimeSourceRunsNoFixedStep)
{
    FillFrameSlotsWithRecorders();
    PlayerLoopSlotTable[0] = kRecorders[0];
    SetPlayerLoopTimeSource(nullptr);
    PlayerLoop();
    EXPECT_EQ(g_Calls, ExpectedFrame(0));
}

TEST_F(PlayerLoopTest, SlotsOutsideTheFrameSequenceAreNeverCalledByTheLoop)
{
    for (int slot : {96, 110, 111, 115, 119})
        PlayerLoopSlotTable[slot] = kRecorders[slot];
    PlayerLoop();
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(PlayerLoopTest, EmptiedSlotIsSkippedFromTheNextFrame)
{
    PlayerLoopSlotTable[36] = kRecorders[36];
    PlayerLoopSlotTable[72] = kRecorders[72];
    m_Time.owedThisFrame = 1;
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{36, 72}));

    g_Calls.clear();
    PlayerLoopSlotTable[36] = nullptr;
    m_Time.owedThisFrame = 1;
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{72}));
}

TEST_F(PlayerLoopTest, SlotWrittenDuringTheFrameRunsWhenTheLoopReachesIt)
{
    PlayerLoopSlotTable[5] = [] { PlayerLoopSlotTable[60] = kRecorders[60]; };
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{60}));
}

TEST_F(PlayerLoopTest, NestedCallIsRefusedAndTheOuterFrameCompletes)
{
    PlayerLoopSlotTable[50] = []
    {
        g_Calls.push_back(50);
        PlayerLoop();
    };
    PlayerLoopSlotTable[106] = kRecorders[106];
    ScopedLogCapture capture;
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{50, 106}));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("the PlayerLoop internal function has been called recursively"));
}

TEST_F(PlayerLoopTest, ExceptionEndsTheFramePropagatesAndClearsTheGuard)
{
    PlayerLoopSlotTable[20] = [] { throw std::runtime_error("slot failed"); };
    PlayerLoopSlotTable[21] = kRecorders[21];
    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    EXPECT_TRUE(g_Calls.empty());

    PlayerLoopSlotTable[20] = nullptr;
    ScopedLogCapture capture;
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{21}));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PlayerLoopTest, WorldPlayingFlagIsLatchedForTheFrame)
{
    static bool seen = false;
    PlayerLoopSlotTable[56] = [] { seen = IsWorldPlayingThisFrame(); };
    PlayerLoop();
    EXPECT_TRUE(seen);
}

TEST_F(PlayerLoopTest, DefaultCallbacksFillTheirSlotsAndLeaveModuleSlotsAlone)
{
    PlayerLoopSlotTable[36] = kRecorders[36]; // an audio-module slot
    InstallDefaultPlayerLoopCallbacks();
    const int filled = static_cast<int>(std::count_if(std::begin(PlayerLoopSlotTable),
                                                      std::end(PlayerLoopSlotTable),
                                                      [](PlayerLoopFunction f) { return f; }));
    EXPECT_EQ(filled, kDefaultPlayerLoopCallbackCount + 1);
    EXPECT_EQ(PlayerLoopSlotTable[36], kRecorders[36]);
    for (int slot : {0, 1, 7, 12, 29, 34, 37, 44, 84, 99, 104, 107})
        EXPECT_NE(PlayerLoopSlotTable[slot], nullptr) << slot;
    for (int slot : {2, 3, 35, 46, 96, 110, 111, 119})
        EXPECT_EQ(PlayerLoopSlotTable[slot], nullptr) << slot;
}

TEST_F(PlayerLoopTest, DefaultTimeSlotStepsTheFrameClockOncePerFrame)
{
    InstallDefaultPlayerLoopCallbacks();
    PlayerLoopSlotTable[37] = kRecorders[37];
    m_Time.stepsPerFrame = 2;
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ(m_Time.frameSteps, 2);
    EXPECT_EQ(g_Calls, (std::vector<int>{37, 37, 37, 37}));
}

TEST_F(PlayerLoopTest, VRLateHookRunsOnlyFromSlot107WhileRendering)
{
    InstallDefaultPlayerLoopCallbacks();
    PlayerLoopSlotTable[kPlayerLoopSlotVRLateHook] = kRecorders[kPlayerLoopSlotVRLateHook];
    PlayerLoopSlotTable[106] = kRecorders[106];

    GetPlayerFrameState().renderingEnabled = true;
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{96, 106}));

    g_Calls.clear();
    GetPlayerFrameState().renderingEnabled = false;
    PlayerLoop();
    EXPECT_EQ(g_Calls, (std::vector<int>{106}));
}

TEST_F(PlayerLoopTest, DefaultBodiesCallTheRenderHooksInTheirOrder)
{
    InstallDefaultPlayerLoopCallbacks();
    for (int hook = kRenderHookCanvasPrepare; hook <= kRenderHookFontCacheTrim; ++hook)
        PlayerLoopSlotTable[hook] = kRecorders[hook];
    GetPlayerFrameState().renderingEnabled = true;
    PlayerLoop();
    // 119 from slot 21, 117 from 69, 111 and 112 from 71, 114 and 113 from 89, 118 from 92;
    // 115 and 116 belong to the frame renderer.
    EXPECT_EQ(g_Calls, (std::vector<int>{119, 117, 111, 112, 114, 113, 118}));
}
TEST_F(PlayerLoopTest, DefaultFrameDeliversTheQueuedScriptMessages)
{
    InstallDefaultPlayerLoopCallbacks();
    ScopedLogCapture capture;
    PostScriptMessage("NoSuchObject", "OnResult", "x");
    PlayerLoop();
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
    EXPECT_NE(capture.ConsoleText().find("SendMessage: object NoSuchObject not found!"),
              std::string::npos);
}
} // namespace
