#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::filesystem::path& CameraSampleFolder()
{
    static const std::filesystem::path folder =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data/cameras";
    return folder;
}
} // namespace

// The camera sample's scene source writes, and its written file is the one committed beside it.
TEST_F(SerializedFileSourceTest, TheCameraSampleSceneIsCurrent)
{
    const std::string text = ReadWhole(CameraSampleFolder() / "sources" / "level0.json");
    ASSERT_FALSE(text.empty());
    // The flare's texture image lies beside the source.
    std::filesystem::copy(CameraSampleFolder() / "sources" / "textures", PathOf("textures"));
    ASSERT_EQ(Run(text), "");
    EXPECT_TRUE(ReadText("out") == ReadWhole(CameraSampleFolder() / "level0"))
        << "data/regenerate.sh writes the sample again";
}

// The committed scene reads back with its render-texture feed: the feed camera renders before
// the main camera into a 128 x 128 texture.
TEST_F(SerializedFileSourceTest, TheCameraSampleReadsBackWithItsFeed)
{
    std::filesystem::copy_file(CameraSampleFolder() / "level0", PathOf("cameras"));
    const RenderTexture& feed = ReadBack<RenderTexture>("cameras", 7);
    EXPECT_EQ(feed.DataWidth(), 128);
    EXPECT_EQ(feed.DataHeight(), 128);
    const Camera& feedCamera = ReadBack<Camera>("cameras", 39);
    const Camera& mainCamera = ReadBack<Camera>("cameras", 29);
    EXPECT_LT(feedCamera.GetDepth(), mainCamera.GetDepth());
    EXPECT_EQ(feedCamera.GetCullingMask(), 1u) << "the feed screen is not in its own picture";
}

// The sun over the floor is directional and casts hard shadows; the floor is not in the feed's
// picture, and the main camera, which renders forward, has the flare layer.
TEST_F(SerializedFileSourceTest, TheCameraSampleHasAShadowingSunAndAFlaredCamera)
{
    std::filesystem::copy_file(CameraSampleFolder() / "level0", PathOf("cameras"));
    const Light& sun = ReadBack<Light>("cameras", 47);
    EXPECT_EQ(sun.GetLightData().m_Type, kLightDirectional);
    EXPECT_EQ(sun.GetLightData().m_Shadows.m_Type, 1);
    const Camera& feedCamera = ReadBack<Camera>("cameras", 39);
    const GameObject& floor = ReadBack<GameObject>("cameras", 41);
    EXPECT_EQ(feedCamera.GetCullingMask() & (1u << floor.GetLayer()), 0u);
    const FlareLayer& layer = ReadBack<FlareLayer>("cameras", 55);
    EXPECT_TRUE(layer.GetEnabled());
}
