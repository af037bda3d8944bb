#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// A clip moving "hips" from (0, 0, 0) to (0, 0, z) over a second, compiled for the Animator.
std::string Clip(int pathId, const char* name, const char* z, const char* extra = "\"animatorClip\": {\"loop\": true}")
{
    const std::string key = "{\"time\": %T, \"value\": {\"x\": 0, \"y\": 0, \"z\": %V}, "
                            "\"inSlope\": {\"x\": 0, \"y\": 0, \"z\": %Z}, \"outSlope\": {\"x\": 0, \"y\": 0, \"z\": %Z}}";
    auto at = [&](const char* t, const char* v) {
        std::string text = key;
        text.replace(text.find("%T"), 2, t);
        text.replace(text.find("%V"), 2, v);
        for (std::size_t p; (p = text.find("%Z")) != std::string::npos;)
            text.replace(p, 2, z);
        return text;
    };
    return "{\"pathID\": " + std::to_string(pathId) + ", \"class\": \"AnimationClip\", " + extra +
           (std::string(extra).empty() ? "" : ", ") + "\"fields\": {\"m_Name\": \"" + name +
           "\", \"m_PositionCurves\": [{\"curve\": {\"m_Curve\": [" + at("0", "0") + ", " + at("1", z) +
           "], \"m_PreInfinity\": 2, \"m_PostInfinity\": 2, \"m_RotationOrder\": 4}, \"path\": \"hips\"}]}}";
}

const char* const kController =
    "{\"pathID\": 10, \"class\": \"AnimatorController\", \"fields\": {\"m_Name\": \"Hero\"}, "
    "\"controller\": {\"clips\": [1, 2], "
    "\"parameters\": [{\"name\": \"Speed\", \"type\": \"float\", \"default\": 0.25}, "
    "{\"name\": \"Wave\", \"type\": \"trigger\"}], "
    "\"layers\": [{\"name\": \"Base Layer\", \"states\": ["
    "{\"name\": \"Idle\", \"clip\": 0, \"transitions\": [{\"to\": \"Run\", \"duration\": 0.25, "
    "\"fixedDuration\": true, \"conditions\": [{\"mode\": \"greater\", \"parameter\": \"Speed\", "
    "\"threshold\": 0.5}]}]}, "
    "{\"name\": \"Run\", \"clip\": 1, \"footIK\": true}]}]}}";
} // namespace

// Clips compiled for the Animator, a controller from its description, an override controller
// and the component that runs it are written and read back as they were made.
TEST_F(SerializedFileSourceTest, ControllersAndTheAnimatorAreWritten)
{
    const std::string source =
        "{\"objects\": [" + Clip(1, "idle", "1") + ", " + Clip(2, "run", "8") + ", " + Clip(3, "sprint", "16") +
        ", " + kController +
        ", {\"pathID\": 11, \"class\": \"AnimatorOverrideController\", \"fields\": {\"m_Name\": \"Fast\", "
        "\"m_Controller\": 10, \"m_Clips\": [{\"m_OriginalClip\": 2, \"m_OverrideClip\": 3}]}}"
        ", {\"pathID\": 20, \"class\": \"Animator\", \"fields\": {\"m_Controller\": 11, \"m_UpdateMode\": 1, "
        "\"m_ApplyRootMotion\": true}}]}";
    ASSERT_EQ(Run(source), "");

    auto& run = ReadBack<AnimationClip>("out", 2);
    EXPECT_FALSE(run.IsLegacy());
    ASSERT_NE(run.GetMuscleClip(), nullptr);
    EXPECT_TRUE(run.MuscleLoops());

    auto& controller = ReadBack<AnimatorController>("out", 10);
    const kinetra::ControllerConstant* constant = controller.GetControllerConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_LayerCount, 1u);
    EXPECT_EQ(controller.GetAnimationClips().size(), 2u);
    EXPECT_STREQ(controller.StringFromID(AnimatorNameHash("Run")).c_str(), "Run");
    EXPECT_STREQ(controller.StringFromID(AnimatorNameHash("Speed")).c_str(), "Speed");
    const kinetra::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantCount, 2u);
    EXPECT_FALSE(kinetra::GetState(machine, 0)->m_IKOnFeet);
    EXPECT_TRUE(kinetra::GetState(machine, 1)->m_IKOnFeet);

    auto& swap = ReadBack<AnimatorOverrideController>("out", 11);
    EXPECT_EQ(swap.GetClips().size(), 1u);

    auto& animator = ReadBack<Animator>("out", 20);
    EXPECT_EQ(animator.GetUpdateMode(), 1);
    EXPECT_TRUE(animator.GetApplyRootMotion());
}

// An avatar mask is written from its stored fields: the body parts in order and the transform
// paths with their weights.
TEST_F(SerializedFileSourceTest, AvatarMasksAreWrittenFromTheirFields)
{
    ASSERT_EQ(Run("{\"objects\": [{\"pathID\": 1, \"class\": \"AvatarMask\", \"fields\": {\"m_Name\": "
                  "\"Upper Body\", \"m_Mask\": [0, 1, 1, 0], \"m_Elements\": [{\"m_Path\": \"Hips\", "
                  "\"m_Weight\": 0}, {\"m_Path\": \"Hips/Spine\", \"m_Weight\": 1}]}}]}"),
              "");
    auto& mask = ReadBack<AvatarMask>("out", 1);
    ASSERT_EQ(mask.GetBodyParts().size(), 4u);
    EXPECT_FALSE(mask.GetBodyPartEnabled(0));
    EXPECT_TRUE(mask.GetBodyPartEnabled(1));
    EXPECT_TRUE(mask.GetBodyPartEnabled(2));
    EXPECT_FALSE(mask.GetBodyPartEnabled(4)) << "a part past the mask is not enabled";
    ASSERT_EQ(mask.GetElements().size(), 2u);
    EXPECT_STREQ(mask.GetElements()[1].m_Path.c_str(), "Hips/Spine");
    EXPECT_EQ(mask.GetElements()[1].m_Weight, 1.0f);
    EXPECT_NE(Run("{\"objects\": [{\"pathID\": 1, \"class\": \"AvatarMask\", \"fields\": {\"m_Mask\": "
                  "\"all\"}}]}"),
              "")
        << "a body-part list that is no list is refused";
}

// A controller or compiled clip that does not fit is refused with where and why.
TEST_F(SerializedFileSourceTest, MalformedControllersAndAnimatorClipsAreRefused)
{
    struct Case
    {
        std::string objects;
        const char* expected;
    };
    const std::string state = "{\"name\": \"Idle\", \"clip\": 0}";
    auto controller = [](const std::string& body) {
        return "{\"pathID\": 10, \"class\": \"AnimatorController\", \"controller\": " + body + "}";
    };
    const Case cases[] = {
        {Clip(1, "idle", "1") + ", " +
             controller("{\"clips\": [1], \"layers\": [{\"states\": [{\"name\": \"Idle\", \"clip\": 0, "
                        "\"transitions\": [{\"to\": \"Nowhere\"}]}]}]}"),
         "Nowhere"},
        {Clip(1, "idle", "1") + ", " + controller("{\"clips\": [1], \"layers\": [{\"states\": [{\"name\": \"Idle\", "
                                                  "\"clip\": 3}]}]}"),
         "\"clip\" 3 is past the controller's clips"},
        {Clip(1, "idle", "1") + ", " + controller("{\"clips\": [5], \"layers\": [{\"states\": [" + state + "]}]}"),
         "pathID 5 is no AnimationClip of the source"},
        {Clip(1, "idle", "1") + ", " + controller("{\"clips\": [1], \"layers\": []}"),
         "at least one layer"},
        {Clip(1, "idle", "1") + ", " +
             controller("{\"clips\": [1], \"parameters\": [{\"name\": \"S\", \"type\": \"quaternion\"}], "
                        "\"layers\": [{\"states\": [" + state + "]}]}"),
         "no choice \"quaternion\""},
        {Clip(1, "idle", "1") + ", " + controller("{\"clips\": [1], \"layer\": []}"), "unknown member \"layer\""},
        {"{\"pathID\": 1, \"class\": \"AnimationClip\", \"animatorClip\": {}, \"fields\": {\"m_Legacy\": true}}",
         "the clip is legacy"},
        {"{\"pathID\": 1, \"class\": \"AnimationClip\", \"animatorClip\": {}}", "no position, Euler or scale"},
        {"{\"pathID\": 1, \"class\": \"AnimatorOverrideController\", \"controller\": {}}",
         "only to an AnimatorController"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.objects);
        const std::string error = Run("{\"objects\": [" + c.objects + "]}");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// The animator sample's sources write, and their written files are the ones committed beside
// them: the character's assets and the player data whose scene starts the character running.
TEST_F(SerializedFileSourceTest, TheAnimatorSampleIsCurrent)
{
    const std::filesystem::path folder = std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data/animator";
    for (const char* name : {"character.assets", "level0", "globalgamemanagers", "globalgamemanagers.assets",
                             "sharedassets0.assets"})
    {
        SCOPED_TRACE(name);
        std::ifstream source(folder / "sources" / (std::string(name) + ".json"), std::ios::binary);
        ASSERT_TRUE(source.good());
        const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
        ASSERT_EQ(Run(text), "");
        std::ifstream committed(folder / name, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(committed)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(ReadText("out") == expected) << "data/regenerate.sh writes the sample again";
    }
}
