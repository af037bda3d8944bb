#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A root "hero" with the bones "hips" and "head" below it.
const char* const kHierarchy =
    "{\"pathID\": 1, \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"hero\", \"m_Component\": "
    "[{\"component\": 2}]}}, "
    "{\"pathID\": 2, \"class\": \"Transform\", \"fields\": {\"m_GameObject\": 1, \"m_Children\": [4]}}, "
    "{\"pathID\": 3, \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"hips\", \"m_Component\": "
    "[{\"component\": 4}]}}, "
    "{\"pathID\": 4, \"class\": \"Transform\", \"fields\": {\"m_GameObject\": 3, \"m_Father\": 2, "
    "\"m_LocalPosition\": {\"x\": 0, \"y\": 1, \"z\": 0}}}";
} // namespace

// The humanoid sample's sources write, their written files are the ones committed beside them,
// and its scene reads back with human avatars over the characters' joints and a walk clip
// whose muscle curves fill their slots.
TEST_F(SerializedFileSourceTest, TheHumanoidSampleIsCurrentAndHuman)
{
    const std::filesystem::path folder = std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data/humanoid";
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "sharedassets0.assets", "level0"})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run(ReadFile(folder / "sources" / (std::string(name) + ".json"))), "");
        EXPECT_TRUE(ReadText("out") == ReadFile(folder / name)) << "data/regenerate.sh writes the sample again";
    }
    for (std::int64_t pathId : {20, 21})
    {
        SCOPED_TRACE(pathId);
        auto& avatar = ReadBack<Avatar>("out", pathId);
        ASSERT_TRUE(avatar.IsHuman());
        const kinetra::AvatarConstant& constant = *avatar.GetAvatarConstant();
        EXPECT_EQ(constant.m_AvatarSkeleton->m_Count, 22u);
        EXPECT_EQ(constant.m_Human->m_Skeleton->m_Count, 22u);
        EXPECT_GT(constant.m_Human->m_Skeleton->m_AxesCount, 19u);
        EXPECT_EQ(constant.m_HumanSkeletonIndexCount, 22u);
        bool found = false;
        for (const auto& [hash, path] : avatar.GetTOS())
            found = found || std::string(path.c_str()) == "Hips/LeftUpperLeg/LeftLowerLeg";
        EXPECT_TRUE(found);
    }
    EXPECT_GT(ReadBack<Avatar>("out", 21).GetAvatarConstant()->m_Human->m_Scale,
              ReadBack<Avatar>("out", 20).GetAvatarConstant()->m_Human->m_Scale + 0.1f);
    auto& walk = ReadBack<AnimationClip>("out", 1);
    ASSERT_NE(walk.GetMuscleClip(), nullptr);
    const kinetra::ClipMuscleConstant& muscle = *walk.GetMuscleClip();
    EXPECT_NE(muscle.m_IndexArray[kinetra::kRootSlot + 1], -1);                   // RootT.y
    EXPECT_NE(muscle.m_IndexArray[kinetra::kFirstMuscleSlot + 21], -1);           // left upper leg front-back
    EXPECT_EQ(muscle.m_IndexArray[kinetra::kFirstMuscleSlot + 0], -1);            // no spine curve
}

// Avatars whose member does not make one are refused with where it goes wrong.
TEST_F(SerializedFileSourceTest, AvatarSourcesAreChecked)
{
    struct Case
    {
        std::string avatar;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"root\": 2, \"human\": {\"Hips\": \"hips\"}, \"scale\": 1}", "unknown member \"scale\""},
        {"{\"human\": {}}", "\"root\" must be the pathID of a Transform"},
        {"{\"root\": 1}", "pathID 1 is no Transform of the source"},
        {"{\"root\": 2, \"human\": [\"hips\"]}", "\"human\" must be an object"},
        {"{\"root\": 2, \"human\": {\"Hips\": 3}}", "\"Hips\": must be the name of a game object"},
        {"{\"root\": 2, \"human\": {\"Hips\": \"pelvis\"}}", "no game object of the hierarchy is named 'pelvis'"},
        {"{\"root\": 2, \"human\": {\"Hips\": \"hips\"}}", "the required human bone 'LeftUpperLeg' is not mapped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.avatar);
        const std::string error = Run(std::string("{\"objects\": [") + kHierarchy +
                                      ", {\"pathID\": 9, \"class\": \"Avatar\", \"avatar\": " + c.avatar + "}]}");
        EXPECT_NE(error.find("object pathID 9 (Avatar), \"avatar\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_NE(Run(std::string("{\"objects\": [") + kHierarchy +
                  ", {\"pathID\": 9, \"class\": \"AvatarMask\", \"avatar\": {\"root\": 2}}]}")
                  .find("an \"avatar\" is given only to an Avatar"),
              std::string::npos);
    // Without a human part the avatar is generic: the two transforms are its skeleton.
    ASSERT_EQ(Run(std::string("{\"objects\": [") + kHierarchy +
                  ", {\"pathID\": 9, \"class\": \"Avatar\", \"avatar\": {\"root\": 2}}]}"),
              "");
    auto& avatar = ReadBack<Avatar>("out", 9);
    EXPECT_FALSE(avatar.IsHuman());
    EXPECT_EQ(avatar.GetAvatarConstant()->m_AvatarSkeleton->m_Count, 2u);
}
