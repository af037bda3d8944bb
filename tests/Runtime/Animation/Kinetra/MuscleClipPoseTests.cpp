#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/ClipTime.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kinetra;

namespace
{
// A clip binding the root translation (not its rotation), the left foot goal, two muscles, one
// left finger and one translation value; the sampled values hold each curve's index plus one
// tenth.
struct Fixture
{
    ClipMuscleConstant constant;
    std::vector<float> values;

    Fixture()
    {
        std::fill(std::begin(constant.m_IndexArray), std::end(constant.m_IndexArray), -1);
        const int bound[] = {kRootSlot, kRootSlot + 1, kRootSlot + 2, kFirstGoalSlot, kFirstGoalSlot + 1,
                             kFirstGoalSlot + 3, kFirstGoalSlot + 6, kFirstMuscleSlot + 1, kFirstMuscleSlot + 21,
                             kLeftFingerSlot + 2, kFirstTranslationSlot + 4};
        for (int slot : bound)
        {
            constant.m_IndexArray[slot] = static_cast<std::int32_t>(values.size());
            values.push_back(0.1f * static_cast<float>(values.size() + 1));
        }
    }
    float Value(int slot) const { return values[static_cast<std::size_t>(constant.m_IndexArray[slot])]; }
};

TEST(MuscleClipPoseTest, ThePoseTakesBoundSlotsAndDefaultsTheRest)
{
    Fixture f;
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_GoalArray[0].m_WeightT = 0.7f;
    pose.m_DoFArray[5] = 9.0f;
    HumanPoseFromValues(f.constant, f.values.data(), static_cast<unsigned>(f.values.size()), pose);
    EXPECT_FLOAT_EQ(pose.m_RootX.t.y, f.Value(kRootSlot + 1));
    EXPECT_EQ(pose.m_RootX.q.w, 1.0f) << "rotation slots unbound: identity";
    const float qx = f.Value(kFirstGoalSlot + 3), qw = f.Value(kFirstGoalSlot + 6);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[0].m_X.q.x, qx / std::sqrt(qx * qx + qw * qw));
    EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, 0.7f) << "weights stay as the caller set them";
    EXPECT_FLOAT_EQ(pose.m_DoFArray[21], f.Value(kFirstMuscleSlot + 21));
    EXPECT_EQ(pose.m_DoFArray[5], 0.0f) << "an unbound muscle reads 0";
    EXPECT_FLOAT_EQ(pose.m_LeftHandPose.m_DoFArray[2], f.Value(kLeftFingerSlot + 2));
    EXPECT_FLOAT_EQ(pose.m_TDoFArray[1].y, f.Value(kFirstTranslationSlot + 4));
    EXPECT_TRUE(HasRootCurves(f.constant));
    EXPECT_FALSE(HasMotionCurves(f.constant));

    // Fewer values than the table names: those slots read as missing.
    HumanPoseFromValues(f.constant, f.values.data(), 2, pose);
    EXPECT_EQ(pose.m_RootX.t.z, 0.0f);
    EXPECT_EQ(pose.m_DoFArray[21], 0.0f);
}

TEST(MuscleClipPoseTest, EvaluationSpreadsTheLoopMismatchMirrorsAndCarriesGoalsIntoTheRoot)
{
    struct Case
    {
        bool loopBlend;
        bool mirror;
        float time;
        float expectedMuscle1; // spine left-right: negated by the mirror
    };
    Fixture f;
    f.constant.m_LoopTime = true;
    f.constant.m_DeltaPose.m_DoFArray[1] = 0.4f;
    const float sampled = f.Value(kFirstMuscleSlot + 1);
    const Case cases[] = {
        {false, false, 0.25f, sampled},
        {true, false, 2.25f, sampled + 0.1f},  // a quarter of the mismatch a quarter into the loop
        {true, true, 0.25f, -(sampled + 0.1f)},
    };
    xform root;
    root.t = float3(1.0f, 0.0f, 2.0f);
    for (const Case& c : cases)
    {
        f.constant.m_LoopBlend = c.loopBlend;
        ClipTimeInput input;
        input.time = c.time;
        input.mirror = c.mirror;
        HumanPose pose;
        InitHumanPose(pose);
        EvaluateClipHumanPose(f.constant, input, f.values.data(), static_cast<unsigned>(f.values.size()), root, pose);
        EXPECT_NEAR(pose.m_DoFArray[1], c.expectedMuscle1, 1e-6f) << c.time;
        EXPECT_EQ(pose.m_RootX.t.x, 1.0f);
        if (!c.mirror)
            EXPECT_FLOAT_EQ(pose.m_GoalArray[0].m_X.t.x, 1.0f + f.Value(kFirstGoalSlot));
    }
}
} // namespace
