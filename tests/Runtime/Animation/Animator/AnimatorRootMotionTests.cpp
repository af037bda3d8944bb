#include "Runtime/Animation/AnimatorRootMotion.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "tests/Runtime/Animation/LegacyAnimationFixture.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
bool SameBits(const AnimatorRootMotionStep& a, const AnimatorRootMotionStep& b)
{
    return std::memcmp(&a.delta, &b.delta, sizeof(a.delta)) == 0 &&
           std::memcmp(&a.target, &b.target, sizeof(a.target)) == 0 && a.turned == b.turned;
}

class AnimatorRootMotionTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        root = &TransformOf(MakeChild(MakeObject("parent", false), "root"));
        Reset();
        result.motion = &frame;
        result.motionValid = true;
    }

    void Reset()
    {
        root->GetParent()->SetLocalRotation(NormalizeSafe(Quaternionf(0.1f, 0.7f, 0.0f, 0.7f)));
        root->SetLocalScale(Vector3f(2, 1, 0.5f));
        frame.m_DeltaTime = 0.0625f;
        frame.m_Velocity = {1.0f, 0.0f, 8.0f, 0.0f};
        frame.m_AngularVelocity = {0.0f, 3.0f, 0.0f, 0.0f};
    }

    // The step the main thread derives from the state as it is now.
    AnimatorRootMotionStep Fresh(float humanScale)
    {
        AnimatorRootMotion fresh;
        AnimatorRootMotionStep step;
        EXPECT_TRUE(fresh.Current(&result, *root, humanScale, step));
        return step;
    }

    Transform* root = nullptr;
    kinetra::MotionFrame frame;
    kinetra::PlayableEvaluationBuffer result;
};

// The step derived in the evaluation job is the one the main thread uses, unless the root
// turned or was scaled or the motion changed in between: then the main thread's own step,
// bit for bit, and never the stale one.
TEST_F(AnimatorRootMotionTest, TheAppliedStepIsTheMainThreadsOwn)
{
    struct Case
    {
        const char* change;
        std::function<void(Transform& root, kinetra::MotionFrame& frame)> apply;
        bool stale;
    };
    const Case cases[] = {
        {"nothing", [](Transform&, kinetra::MotionFrame&) {}, false},
        {"the parent turned",
         [](Transform& r, kinetra::MotionFrame&) { r.GetParent()->SetLocalRotation(Quaternionf(0, 0, 0, 1)); }, true},
        {"the root was scaled", [](Transform& r, kinetra::MotionFrame&) { r.SetLocalScale(Vector3f(1, 1, 1)); }, true},
        {"the motion changed", [](Transform&, kinetra::MotionFrame& m) { m.m_Velocity.x = -3.0f; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        Reset();
        AnimatorRootMotion motion;
        ASSERT_TRUE(motion.Derive(&result, *root, 1.5f));
        const AnimatorRootMotionStep derived = Fresh(1.5f);
        c.apply(*root, frame);
        AnimatorRootMotionStep step;
        ASSERT_TRUE(motion.Current(&result, *root, 1.5f, step));
        EXPECT_TRUE(SameBits(step, Fresh(1.5f)));
        EXPECT_EQ(SameBits(step, derived), !c.stale);
    }
}

// Without motion there is no step, whatever was derived before.
TEST_F(AnimatorRootMotionTest, NoMotionNoStep)
{
    AnimatorRootMotion motion;
    ASSERT_TRUE(motion.Derive(&result, *root, 1.0f));
    result.motionValid = false;
    AnimatorRootMotionStep step;
    EXPECT_FALSE(motion.Current(&result, *root, 1.0f, step));
    EXPECT_FALSE(motion.Derive(&result, *root, 1.0f));
    EXPECT_FALSE(motion.Current(nullptr, *root, 1.0f, step));
}
} // namespace
