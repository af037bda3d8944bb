#include "Runtime/Shaders/ShaderTagRegistry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Each case starts from a registry holding only the well-known texts.
class ShaderTagRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShaderTagRegistry::Cleanup();
        ShaderTagRegistry::Initialize();
    }
};
} // namespace

TEST_F(ShaderTagRegistryTest, WellKnownTextsHoldTheirFixedIdsWhateverTheirCase)
{
    const struct
    {
        const char* text;
        ShaderTagId id;
    } cases[] = {
        {"", 0},           {"<INVALID>", 0},        {"LightMode", 1},   {"lightmode", 1},
        {"ShadowCaster", 2}, {"VERTEX", 4},         {"true", 7},        {"Queue", 8},
        {"RenderType", 14}, {"RenderPipeline", 17}, {"Always", 18},     {"forwardbase", 19},
        {"NeverExecuted", 26},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShaderTagRegistry::GetId(c.text), c.id) << c.text;
    EXPECT_EQ(kLightModeTagId, 1);
    EXPECT_EQ(kRenderPipelineTagId, 17);
    EXPECT_EQ(LightModeTagIds[1], 4);
    EXPECT_EQ(LightModeTagIds[4], 19);
    EXPECT_EQ(LightModeTagIds[8], 2);
    EXPECT_EQ(LightModeTagIds[13], 26);
}

TEST_F(ShaderTagRegistryTest, NamesAreTheFirstRegisteredSpelling)
{
    EXPECT_STREQ(ShaderTagRegistry::GetName(4).c_str(), "Vertex");
    EXPECT_STREQ(ShaderTagRegistry::GetName(19).c_str(), "FORWARDBASE");
    EXPECT_STREQ(ShaderTagRegistry::GetName(0).c_str(), "");
    EXPECT_STREQ(ShaderTagRegistry::GetName(5000).c_str(), "<unknown tag>");
}

TEST_F(ShaderTagRegistryTest, NewTextsTakeTheNextIdsOnce)
{
    EXPECT_EQ(ShaderTagRegistry::GetId("Opaque"), 27);
    EXPECT_EQ(ShaderTagRegistry::GetId("OPAQUE"), 27);
    EXPECT_EQ(ShaderTagRegistry::GetId("Transparent"), 28);

    std::vector<ShaderTagId> ids(4);
    std::vector<std::thread> threads;
    for (ShaderTagId& id : ids)
        threads.emplace_back([&id] { id = ShaderTagRegistry::GetId("SharedByThreads"); });
    for (std::thread& thread : threads)
        thread.join();
    for (ShaderTagId id : ids)
        EXPECT_EQ(id, 29);
    EXPECT_EQ(ShaderTagRegistry::GetId("Next"), 30);
}
