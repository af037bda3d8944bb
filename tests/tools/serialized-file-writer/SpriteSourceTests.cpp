#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"
#include "tools/serialized-file-writer/SerializedFileSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
const std::string kSampleData = std::string(VELTA_TEST_DATA_DIR) + "/../../data";

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class SpriteSourceTest : public SerializedFileSourceTest
{
protected:
    void WriteSample()
    {
        std::string error;
        ASSERT_TRUE(WriteSerializedFileFromSource((kSampleData + "/sources/sprites.assets.json").c_str(),
                                                  PathOf("sprites.assets").c_str(), error))
            << error;
    }
};
} // namespace

TEST_F(SpriteSourceTest, TheSampleAtlasGivesSimpleNineSliceAndTightSprites)
{
    WriteSample();
    EXPECT_TRUE(ReadText("sprites.assets") == FileText(kSampleData + "/sprites.assets"));

    const Sprite& ball = ReadBack<Sprite>("sprites.assets", 2);
    EXPECT_STREQ(ball.GetName(), "Ball");
    EXPECT_EQ(ball.GetRect(), (Rectf{0, 0, 32, 32}));
    EXPECT_EQ(ball.GetPixelsPerUnit(), 32.0f);
    EXPECT_EQ(ball.GetRenderData().GetMeshData().m_VertexData.GetVertexCount(), 4u);

    const Sprite& panel = ReadBack<Sprite>("sprites.assets", 3);
    EXPECT_EQ(panel.GetBorder().x, 8.0f);
    EXPECT_EQ(panel.GetBorder().w, 8.0f);
    EXPECT_EQ(panel.GetRenderData().textureRect.x, 32.0f);

    const Sprite& tight = ReadBack<Sprite>("sprites.assets", 4);
    EXPECT_NE(tight.GetRenderData().settingsRaw & kSpriteMeshTypeTightBit, 0u);
    EXPECT_GT(tight.GetRenderData().GetMeshData().m_VertexData.GetVertexCount(), 4u);
    EXPECT_EQ(tight.GetOffset(), Vector2f(0, -16));
}

TEST_F(SpriteSourceTest, SpriteMembersAreChecked)
{
    WriteText("atlas.png", FileText(kSampleData + "/sources/textures/sprite_atlas.png"));
    const std::string texture =
        R"({"pathID": 1, "class": "Texture2D", "image": {"file": "atlas.png", "mipmaps": false}})";
    struct Case
    {
        std::string sprite;
        std::string error;
    };
    const Case cases[] = {
        {R"({"texture": 1, "rect": [40, 0, 32, 32]})",
         "Could not create sprite (40.000000, 0.000000, 32.000000, 32.000000) from a 64x32 texture."},
        {R"({"texture": 1, "rect": [0, 0, 32, 32], "border": [20, 0, 20, 0]})",
         "the \"border\" must lie inside the rectangle"},
        {R"({"texture": 1, "pixelsPerUnit": 0})", "PixelToUnits must be set to a positive non-zero value."},
        {R"({"texture": 7})", "the texture 7 is not a Texture2D listed before the sprite"},
        {R"({"texture": 1, "meshType": 2})", "\"meshType\" is 0 or 1"},
        {R"({"texture": 1, "size": 2})", "unknown member \"size\""},
    };
    for (const Case& c : cases)
    {
        const std::string error = Run(R"({"objects": [)" + texture +
                                      R"(, {"pathID": 2, "class": "Sprite", "sprite": )" + c.sprite + "}]}");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_NE(Run(R"({"objects": [{"pathID": 1, "class": "Mesh", "sprite": {}}]})")
                  .find("a \"sprite\" is given only to a Sprite"),
              std::string::npos);
}
