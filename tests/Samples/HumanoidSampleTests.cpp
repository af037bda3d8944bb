#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/TimeManager.h"
#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
double s_Clock = 0.0;

double SimulatedClock()
{
    return s_Clock;
}

Transform& Joint(Transform& root, const char* name)
{
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* at = stack.back();
        stack.pop_back();
        if (std::string(at->GetGameObject()->GetName()) == name)
            return *at;
        for (std::size_t c = 0; c < at->GetChildCount(); ++c)
            stack.push_back(at->GetChild(c));
    }
    ADD_FAILURE() << "no joint " << name;
    return root;
}

class HumanoidSampleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Other suites of this executable end with the object model torn down; start from a
        // fresh one, as the process does.
        CleanupObjectModel();
        InitializeObjectModel();
        InitializeRuntimeBasics();
    }
    void TearDown() override { CleanupRuntimeBasics(); }
};

// The humanoid sample run as the player runs it, one frame in 60 a second: both characters (the
// second of other proportions) walk the clip with its foot goals, and over more than a loop
// every foot stays within a centimetre of where its retargeted human pose puts the goal.
TEST_F(HumanoidSampleTest, FeetStayOnTheWalksGoals)
{
    const std::filesystem::path sample = std::filesystem::path(VELTA_TEST_DATA_DIR) / ".." / ".." / "data" / "humanoid";
    TemporaryFolder folder;
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "sharedassets0.assets", "level0"})
        std::filesystem::copy_file(sample / name, std::filesystem::path(folder.Path()) / name);
    ScopedLogCapture capture;
    const std::string bundle = std::filesystem::path(folder.Path()).parent_path().string();
    ASSERT_TRUE(PlayerInitEngineNoGraphics(folder.Path().c_str(), bundle.c_str()));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    s_Clock = 0.0;
    TimeManager::SetRealTimeFunction(&SimulatedClock);
    if (TimeManager* time = GetTimeManagerInstance())
        time->ResetTime(true);
    BeginFirstSceneLoad(false);

    std::vector<Object*> found;
    CollectObjectsOfTypeRecord(Animator::s_TypeRecord, found, true);
    ASSERT_EQ(found.size(), 2u);
    std::vector<Animator*> animators;
    for (Object* object : found)
        animators.push_back(static_cast<Animator*>(object));
    std::sort(animators.begin(), animators.end(),
              [](const Animator* a, const Animator* b) { return a->GetHumanScale() < b->GetHumanScale(); });
    float worst = 0.0f, lift[2] = {0.0f, 0.0f};
    for (int frame = 0; frame < 80; ++frame)
    {
        s_Clock += 1.0 / 60.0;
        ASSERT_FALSE(RunPlayerLoopFrame(true));
        for (std::size_t c = 0; c < animators.size(); ++c)
        {
            ASSERT_TRUE(animators[c]->IsHuman());
            Transform& root = *static_cast<Transform*>(animators[c]->GetGameObject()->QueryTransform());
            const char* feet[2] = {"LeftFoot", "RightFoot"};
            for (int goal = 0; goal < 2; ++goal)
            {
                const Vector3f foot = Joint(root, feet[goal]).WorldPosition();
                const Vector3f target = animators[c]->GetIKPosition(goal);
                worst = std::fmax(worst, Magnitude(foot - target));
                lift[c] = std::fmax(lift[c], target.y - root.WorldPosition().y);
            }
        }
    }
    EXPECT_LT(worst, 0.01f);
    // The goals are the clip's in each one's own height: the taller lifts its feet higher.
    const float ratio = animators[1]->GetHumanScale() / animators[0]->GetHumanScale();
    EXPECT_GT(ratio, 1.1f);
    EXPECT_NEAR(lift[1], lift[0] * ratio, 0.02f);
    // (The player's own run of the sample checks its log: VeltaPlayer.HumanoidSampleRunsHeadless.)
    EXPECT_FALSE(capture.Contains("Animator"));

    PlayerCleanup(true);
    UserDefaults::ResetStandard();
    TimeManager::SetRealTimeFunction(nullptr);
}
} // namespace
