#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <string>

// A legacy clip (plain and with compressed rotations) and the component that plays it are
// written with their fields and read back as stored.
TEST_F(SerializedFileSourceTest, ClipsAndTheLegacyComponentAreWritten)
{
    const std::string key = "{\"time\": %T, \"value\": {\"x\": 0, \"y\": %S, \"z\": 0, \"w\": %C}, "
                            "\"inSlope\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 0}, "
                            "\"outSlope\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 0}}";
    auto rotationKey = [&](const char* t, const char* s, const char* c) {
        std::string text = key;
        text.replace(text.find("%T"), 2, t);
        text.replace(text.find("%S"), 2, s);
        text.replace(text.find("%C"), 2, c);
        return text;
    };
    auto clip = [&](int pathId, bool compressed) {
        return "{\"pathID\": " + std::to_string(pathId) +
               ", \"class\": \"AnimationClip\", \"fields\": {\"m_Name\": \"Turn\", "
               "\"m_Legacy\": true, \"m_Compressed\": " +
               (compressed ? "true" : "false") +
               ", \"m_WrapMode\": 2, \"m_RotationCurves\": [{\"curve\": {\"m_Curve\": [" +
               rotationKey("0", "0", "1") + ", " + rotationKey("1", "0.70710677", "0.70710677") +
               "], \"m_PreInfinity\": 2, \"m_PostInfinity\": 2, \"m_RotationOrder\": 4}, "
               "\"path\": \"Arm\"}]}}";
    };
    const std::string source =
        "{\"objects\": [" + clip(1, false) + ", " + clip(2, true) +
        ", {\"pathID\": 3, \"class\": \"Animation\", \"fields\": {\"m_Animation\": 1, "
        "\"m_Animations\": [1, 2], \"m_WrapMode\": 4, \"m_CullingType\": 1}}]}";
    ASSERT_EQ(Run(source), "");
    for (std::int64_t pathId : {1, 2})
    {
        SCOPED_TRACE(pathId);
        auto& read = ReadBack<AnimationClip>("out", pathId);
        EXPECT_TRUE(read.IsLegacy());
        EXPECT_EQ(read.IsCompressed(), pathId == 2);
        ASSERT_EQ(read.GetRotationCurves().size(), 1u);
        EXPECT_STREQ(read.GetRotationCurves()[0].path.c_str(), "Arm");
        EXPECT_NEAR(read.GetRotationCurves()[0].curve.EvaluateClamped(nullptr, 1).y, 0.70710677f,
                    0.01f);
    }
    auto& animation = ReadBack<Animation>("out", 3);
    EXPECT_EQ(animation.GetWrapMode(), 4);
    EXPECT_EQ(animation.GetCullingType(), 1);
    EXPECT_EQ(animation.GetClips().size(), 2u);
}
