#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"
#include "tools/serialized-file-writer/SerializedFileSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const std::string kSampleData = std::string(VELTA_TEST_DATA_DIR) + "/../../data";

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TextureSourceTest : public SerializedFileSourceTest
{
protected:
    // The sample textures written afresh into the test's folder.
    void WriteSample()
    {
        std::string error;
        ASSERT_TRUE(WriteSerializedFileFromSource(
            (kSampleData + "/sources/textures.assets.json").c_str(),
            PathOf("textures.assets").c_str(), error))
            << error;
    }
};
} // namespace

TEST_F(TextureSourceTest, TheSampleSourceGivesTheCommittedTextures)
{
    WriteSample();
    EXPECT_TRUE(ReadText("textures.assets") == FileText(kSampleData + "/textures.assets"));
    EXPECT_TRUE(ReadText("textures.assets.resS") == FileText(kSampleData + "/textures.assets.resS"));
}

TEST_F(TextureSourceTest, SampleTexturesKeepTheirImagesAndSettings)
{
    WriteSample();
    Texture2D& grass = ReadBack<Texture2D>("textures.assets", 1);
    EXPECT_EQ(grass.DataWidth(), 64);
    EXPECT_EQ(grass.MipCount(), 7);
    EXPECT_EQ(grass.GetSettings().m_FilterMode, 2);
    EXPECT_FALSE(grass.IsReadable());
    ASSERT_NE(grass.GetImageData(), nullptr);
    // Stripes of 8 rows: the top rows of the file are the last rows of the texture.
    const std::uint8_t* texels = grass.GetImageData()->Data();
    EXPECT_EQ(texels[63 * 64 * 4 + 2], 150); // ARGB32: green is the third byte

    Texture2D& ball = ReadBack<Texture2D>("textures.assets", 2);
    EXPECT_EQ(ball.TextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(ball.GetSettings().m_WrapMode, 1);
    EXPECT_EQ(ball.GetImageData()->Data()[0], 0); // a transparent corner

    Texture2D& infield = ReadBack<Texture2D>("textures.assets", 3);
    EXPECT_EQ(infield.TextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(infield.DataWidth(), 6);
    EXPECT_EQ(infield.DataHeight(), 5);

    EXPECT_EQ(ReadBack<Texture2D>("textures.assets", 4).MipCount(), 6);

    Cubemap& sky = ReadBack<Cubemap>("textures.assets", 5);
    ASSERT_NE(sky.GetImageData(), nullptr);
    EXPECT_EQ(sky.GetImageData()->ImageCount(), 6);
    const SharedTextureData& faces = *sky.GetImageData();
    EXPECT_EQ(faces.Data()[2 * faces.ImageSize() + 1], 120); // +Y's red, after alpha

    Texture2D& stripes = ReadBack<Texture2D>("textures.assets", 6);
    EXPECT_EQ(stripes.TextureFormat(), kTexFormatPVRTC_RGBA4);
    EXPECT_EQ(stripes.GetImageData()->ImageSize(), 32);

    Texture2D& streamed = ReadBack<Texture2D>("textures.assets", 7);
    EXPECT_EQ(std::string(streamed.GetStreamData().path.c_str()), "textures.assets.resS");
    EXPECT_EQ(streamed.GetStreamData().size, 64u * 64u * 4u);
    EXPECT_EQ(streamed.DataWidth(), 64);
    ASSERT_NE(streamed.GetImageData(), nullptr);
    EXPECT_EQ(streamed.GetImageData()->DataSize(), 0u);
}

// The ETC2 and ASTC samples, decoded on the CPU: the ETC2 one has blue blocks in its first
// (bottom) row and orange on top, each ETC base colour plus its first modifier (+2); the ASTC
// one is four constant-colour blocks.
TEST_F(TextureSourceTest, CompressedSamplesOfEachFamilyDecodeToTheirColours)
{
    WriteSample();
    const struct
    {
        std::int64_t pathID;
        int format;
        int side;
        ColorRGBA32 bottomLeft;
        ColorRGBA32 topRight;
    } cases[] = {
        {9, kTexFormatETC2RGB, 8, ColorRGBA32(2, 70, 255, 255), ColorRGBA32(255, 138, 2, 255)},
        {10, 50, 12, ColorRGBA32(255, 128, 0, 255), ColorRGBA32(255, 128, 0, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pathID);
        Texture2D& texture = ReadBack<Texture2D>("textures.assets", c.pathID);
        EXPECT_EQ(texture.TextureFormat(), c.format);
        EXPECT_EQ(texture.DataWidth(), c.side);
        std::vector<ColorRGBA32> pixels(std::size_t(c.side * c.side));
        ImageView decoded;
        decoded.Init(c.side, c.side, c.side * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(texture.ExtractImage(decoded, 0, false, 0));
        EXPECT_EQ(pixels.front(), c.bottomLeft);
        EXPECT_EQ(pixels.back(), c.topRight);
    }
}

TEST_F(TextureSourceTest, BadImagesAreRefusedWithWhatWasWrong)
{
    struct Case
    {
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        {R"({"objects": [{"pathID": 1, "class": "TagManager", "image": {"file": "a.png"}}]})",
         "objects[0] (pathID 1): an \"image\" is given only to a Texture2D or a Cubemap"},
        {R"({"objects": [{"pathID": 1, "class": "Texture2D", "image": {"file": "none.png"}}]})",
         "object pathID 1 (Texture2D), \"image\": cannot read '" + PathOf("none.png") + "'"},
        {R"({"objects": [{"pathID": 1, "class": "Texture2D", "image": {"file": "source.json"}}]})",
         "object pathID 1 (Texture2D), \"image\": '" + PathOf("source.json") +
             "' is neither a PNG nor a JPEG file"},
        {R"({"objects": [{"pathID": 1, "class": "Cubemap", "image": {"faces": ["a.png"]}}]})",
         "object pathID 1 (Cubemap), \"image\": \"faces\" must list six image files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.source), PathOf("source.json") + ": " + c.message) << c.source;
}
