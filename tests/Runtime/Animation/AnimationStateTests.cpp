#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

TEST(AnimationStateWrap, WrapTimeFoldsByMode)
{
    struct Case
    {
        std::int32_t mode;
        float t;
        float expected;
    };
    const Case cases[] = {
        {kWrapModeClampStop, 2.5f, 2}, {kWrapModeClampStop, -1, 0},  {kWrapModeClampStop, 1.2f, 1.2f},
        {kWrapModeClampHold, 3, 2},    {kWrapModeRepeat, 2.5f, 0.5f}, {kWrapModeRepeat, -0.5f, 1.5f},
        {kWrapModeMirror, 2.5f, 1.5f}, {kWrapModeMirror, 4.5f, 0.5f}, {kWrapModeUnset, 2.5f, 2.5f},
        {3, 2.5f, 2.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " t " << c.t);
        EXPECT_NEAR(WrapTime(0, 2, c.mode, c.t), c.expected, 1e-6f);
    }
}

class AnimationStateTest : public LegacyAnimationTest
{
};

// A fade towards the same target keeps the faster running speed; a speed of 0 holds the time
// while the fade still runs; stopping leaves the weight.
TEST_F(AnimationStateTest, FadesAndSpeedsFollowTheirRules)
{
    GameObject& root = MakeObject("State");
    AnimationClip& clip = MakeClip("clip");
    AddPosition(clip, "", Vector3f(), Vector3f(1, 0, 0), 1);
    clip.SetWrapMode(kWrapModeRepeat);
    Animation& animation = Animated(root, {&clip});
    AnimationState& state = *animation.GetState("clip");
    state.SetEnabled(true);
    state.FadeTo(false, 1, 0.1f);
    state.FadeTo(false, 1, 1.0f);
    EXPECT_NEAR(state.GetFadeSpeed(), 10.0f, 1e-4f);

    state.SetWeight(0);
    state.FadeTo(false, 2, 2.0f);
    state.SetSpeed(0);
    state.UpdateState(animation, 0.5);
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.0);
    EXPECT_NEAR(state.GetWeight(), 0.5f, 1e-5f);

    state.Stop();
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_NEAR(state.GetWeight(), 0.5f, 1e-5f);
}

// An unknown wrap mode is kept and reported at each advance.
TEST_F(AnimationStateTest, UnknownWrapModeIsReportedWhenAdvancing)
{
    GameObject& root = MakeObject("Odd");
    AnimationClip& clip = MakeClip("clip");
    AddPosition(clip, "", Vector3f(), Vector3f(1, 0, 0), 1);
    Animation& animation = Animated(root, {&clip});
    AnimationState& state = *animation.GetState("clip");
    state.SetWrapMode(3);
    state.SetEnabled(true);
    ScopedLogCapture capture;
    state.UpdateState(animation, 0.25);
    EXPECT_TRUE(capture.Contains("Unknown wrapMode"));
    EXPECT_NEAR(state.GetWrappedTime(), 0.25f, 1e-6f);
}

// A clip change refreshes each state's range; a clip going away leaves its states without it.
TEST_F(AnimationStateTest, ClipChangesReachTheStates)
{
    GameObject& root = MakeObject("Change");
    AnimationClip& clip = MakeClip("clip");
    AddPosition(clip, "", Vector3f(), Vector3f(1, 0, 0), 2);
    Animation& animation = Animated(root, {&clip});
    AnimationState& state = *animation.GetState("clip");
    AnimationEvent event;
    event.time = 5;
    event.functionName = "Late";
    clip.AddEvent(event);
    EXPECT_FLOAT_EQ(state.GetRange().second, 5);
    EXPECT_TRUE(state.HasFlag(AnimationState::kHasEvents));

    clip.ReleaseBeforeDestroy();
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.HasFlag(AnimationState::kHasEvents));
}
