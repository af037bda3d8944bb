// The UI package's tweens: values delivered per frame by a coroutine of the host behaviour
// (a "PokeTarget" of EventDispatchTests.cpp), on the player's clock.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <vector>
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptApi/UI/CoroutineTweenDriver.h"

#include <optional>

namespace
{
double g_TweenNow = 0.0;
double TweenRealTime()
{
    return g_TweenNow;
}

// The player's clock, stepped by the test in frames of real time.
class SteppedTimeManager : public TimeManager
{
public:
    SteppedTimeManager() : TimeManager(kMemDefault, kCreateObjectDefault) {}
};

using VeltaEngine::UI::ColorTween;
using VeltaEngine::UI::CoroutineTweenDriver;
using VeltaEngine::UI::FloatTween;

class TweenDriverTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        g_TweenNow = 100.0;
        TimeManager::SetRealTimeFunction(&TweenRealTime);
        m_Time.emplace();
        m_Time->ResetTime(true);
        SetManagerInSlot(kTimeManagerSlot, &*m_Time);
        // The frames after a reset skip, then take the default step.
        Step(0.2f);
        Step(0.2f);
    }
    void TearDown() override
    {
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        m_Time.reset();
        TimeManager::SetRealTimeFunction(nullptr);
        BehaviourTest::TearDown();
    }
    void Step(float seconds)
    {
        g_TweenNow += seconds;
        m_Time->StepFrameTime();
        RunFrame(seconds);
    }

    Quenix::Ref<VeltaEngine::QuenixBehaviour> Host(bool active = true)
    {
        ::QuenixBehaviour* native = AddBehaviour(*MakeGameObject("Host", active), "PokeTarget");
        return Quenix::Ref<VeltaEngine::QuenixBehaviour>(
            static_cast<VeltaEngine::QuenixBehaviour*>(GetOrCreateManagedWrapper(native)));
    }
    FloatTween Recorded(float duration)
    {
        FloatTween tween;
        tween.m_FromValue = 0.0f;
        tween.m_ToValue = 1.0f;
        tween.m_DurationSeconds = duration;
        tween.AddStepListener(VeltaEngine::Events::TypedCallback<float>::From([this](float v) { m_Seen.push_back(v); }));
        return tween;
    }
    std::vector<float> m_Seen;
    std::optional<SteppedTimeManager> m_Time;
};

TEST_F(TweenDriverTest, ATweenStepsOncePerFrameAndEndsOnItsLastValue)
{
    const Quenix::Ref<CoroutineTweenDriver<FloatTween>> driver = Quenix::New<CoroutineTweenDriver<FloatTween>>();
    driver->Bind(Host());
    Step(0.2f);
    ASSERT_FLOAT_EQ(VeltaEngine::Time::get_deltaTime(), 0.2f);
    driver->Play(Recorded(0.5f));
    for (int frame = 0; frame < 4; ++frame)
        Step(0.2f);
    ASSERT_EQ(m_Seen.size(), 4u);
    EXPECT_FLOAT_EQ(m_Seen[0], 0.4f);
    EXPECT_FLOAT_EQ(m_Seen[1], 0.8f);
    EXPECT_EQ(m_Seen[2], 1.0f) << "clamped";
    EXPECT_EQ(m_Seen[3], 1.0f) << "once more when it finishes";

    // A second play ends the first; a zero duration delivers its end at once and ends.
    m_Seen.clear();
    driver->Play(Recorded(10.0f));
    driver->Play(Recorded(0.0f));
    Step(0.2f);
    Step(0.2f);
    EXPECT_EQ(m_Seen.size(), 2u) << "the first step of the first tween, then the second's end";
    EXPECT_EQ(m_Seen.back(), 1.0f);
}

TEST_F(TweenDriverTest, WithoutAnActiveHostNoCoroutineRuns)
{
    const Quenix::Ref<CoroutineTweenDriver<FloatTween>> driver = Quenix::New<CoroutineTweenDriver<FloatTween>>();
    driver->Play(Recorded(1.0f));
    EXPECT_TRUE(m_Seen.empty());
    EXPECT_EQ(EntriesContaining("without a live behaviour").size(), 1u);

    driver->Bind(Host(false));
    driver->Play(Recorded(1.0f));
    EXPECT_EQ(m_Seen, (std::vector<float>{1.0f})) << "an inactive host gets the end value at once";
    EXPECT_EQ(driver->CurrentRoutine().Get(), nullptr);
}

TEST_F(TweenDriverTest, ColourTweensHoldTheChannelsTheyDoNotChange)
{
    std::vector<VeltaEngine::Color> seen;
    ColorTween tween;
    tween.m_FromColor = {1.0f, 0.0f, 0.0f, 0.5f};
    tween.m_ToColor = {0.0f, 0.0f, 1.0f, 1.0f};
    tween.AddStepListener(
        VeltaEngine::Events::TypedCallback<VeltaEngine::Color>::From([&](VeltaEngine::Color c) { seen.push_back(c); }));
    tween.m_Channels = VeltaEngine::UI::ColorTweenChannels::ColourOnly;
    tween.ApplyProgress(0.5f);
    tween.m_Channels = VeltaEngine::UI::ColorTweenChannels::AlphaOnly;
    tween.ApplyProgress(0.5f);
    tween.m_Channels = VeltaEngine::UI::ColorTweenChannels::AllChannels;
    tween.ApplyProgress(1.7f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].r, 0.5f);
    EXPECT_EQ(seen[0].b, 0.5f);
    EXPECT_EQ(seen[0].a, 0.5f);
    EXPECT_EQ(seen[1].r, 1.0f);
    EXPECT_EQ(seen[1].a, 0.75f);
    EXPECT_EQ(seen[2].b, 1.0f) << "clamped to the end";

    const auto routine = CoroutineTweenDriver<ColorTween>::MakeRoutine(ColorTween());
    EXPECT_FALSE(routine->MoveNext()) << "no target: it ends without delivering";
    EXPECT_EQ(RaisedBy([&] { routine->Reset(); }).first, "NotSupportedException");
}
} // namespace
