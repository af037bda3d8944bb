#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureAtlas.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
class PackTexturesTest : public TextureClassTest
{
protected:
    Texture2D* Solid(int width, int height, ColorRGBA32 colour, bool mips = false)
    {
        Texture2D* texture = Make<Texture2D>();
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(width, height, kTexFormatRGBA32,
                                         mips ? Texture2D::kStorageMipmaps : 0u, 1, -1));
        const std::vector<ColorRGBA32> texels(std::size_t(width) * height, colour);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        if (mips)
            texture->RebuildMips();
        return texture;
    }

    // One 4 x 4 block of the format, its bytes given.
    Texture2D* Block(TextureFormat format, const std::vector<std::uint8_t>& bytes)
    {
        Texture2D* texture = Make<Texture2D>();
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(4, 4, format, 0, 1, 1));
        texture->UnshareImageData();
        std::memcpy(texture->GetImageData()->Data(), bytes.data(), bytes.size());
        return texture;
    }

    // The atlas pixel at the centre of a normalised rectangle.
    std::array<int, 4> PixelAt(Texture2D& atlas, const AtlasRect& rect)
    {
        ImageView level;
        EXPECT_TRUE(atlas.GetImageReference(level, 0, 0));
        const int x = int((rect.x + rect.width / 2) * float(level.width));
        const int y = int((rect.y + rect.height / 2) * float(level.height));
        const ColorRGBA colour = level.GetPixel(x, y);
        return {int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f), int(colour.b * 255 + 0.5f),
                int(colour.a * 255 + 0.5f)};
    }
};

constexpr ColorRGBA32 kRed{255, 0, 0, 255};
constexpr ColorRGBA32 kGreen{0, 255, 0, 255};
constexpr ColorRGBA32 kBlue{0, 0, 255, 255};
} // namespace

TEST_F(PackTexturesTest, SourcesLandAtTheirRectanglesAndRepeatsShareOne)
{
    Texture2D* red = Solid(4, 4, kRed);
    Texture2D* green = Solid(4, 4, kGreen);
    Texture2D* atlas = Make<Texture2D>();
    atlas->ResetToDefaults();
    Texture2D* const textures[4] = {red, nullptr, green, red};
    AtlasRect rects[4];
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 4, textures, rects, 0, true, false));
    EXPECT_EQ(atlas->DataWidth(), 8);
    EXPECT_EQ(atlas->DataHeight(), 4);
    EXPECT_EQ(atlas->TextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(rects[1], AtlasRect());
    EXPECT_EQ(rects[3], rects[0]);
    EXPECT_EQ(rects[0].width, 0.5f);
    EXPECT_NE(rects[0].x, rects[2].x);
    EXPECT_EQ(PixelAt(*atlas, rects[0]), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*atlas, rects[2]), (std::array<int, 4>{0, 255, 0, 255}));
    // Finished: uploaded, and made unreadable only when asked.
    ASSERT_FALSE(m_Device.uploads.empty());
    EXPECT_EQ(m_Device.uploads.back().width, 8);
    EXPECT_TRUE(atlas->IsReadable());
    Texture2D* sealed = Make<Texture2D>();
    sealed->ResetToDefaults();
    ASSERT_TRUE(Texture2D::PackTextures(*sealed, 2048, 4, textures, rects, 0, true, true));
    EXPECT_FALSE(sealed->IsReadable());
}

TEST_F(PackTexturesTest, AnOversizedSourceIsScaledIntoItsPlaceOnEveryLevel)
{
    // Beyond the 8-pixel limit the 16 x 16 source (red left half, blue right half) is halved,
    // then scaled into place on each level: a crop would keep only its red half.
    Texture2D* halves = Solid(16, 16, kRed, true);
    std::vector<ColorRGBA32> texels(16 * 16, kRed);
    for (std::size_t i = 0; i < texels.size(); ++i)
        if (i % 16 >= 8)
            texels[i] = kBlue;
    halves->SetPixels32(0, texels.data(), int(texels.size()));
    halves->RebuildMips();
    Texture2D* atlas = Make<Texture2D>();
    atlas->ResetToDefaults();
    Texture2D* const textures[1] = {halves};
    AtlasRect rect;
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 8, 1, textures, &rect, 0, false, false));
    EXPECT_EQ(atlas->DataWidth(), 8);
    EXPECT_EQ(rect, (AtlasRect{0, 0, 1, 1}));
    EXPECT_TRUE(atlas->HasMips());
    for (int level = 0; level < 2; ++level)
    {
        ImageView view;
        ASSERT_TRUE(atlas->GetImageReference(view, 0, level));
        EXPECT_EQ(view.GetPixel(0, 0).r, 1.0f) << level;
        EXPECT_EQ(view.GetPixel(view.width - 1, 0).b, 1.0f) << level;
        EXPECT_EQ(view.GetPixel(view.width - 1, 0).r, 0.0f) << level;
    }
}

TEST_F(PackTexturesTest, BlockCompressedSourcesAreCopiedBlockByBlock)
{
    // A DXT1 and a DXT5 block: the atlas is DXT5 and the DXT1 block gains an opaque alpha half.
    const std::vector<std::uint8_t> dxt1 = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    std::vector<std::uint8_t> dxt5 = {0x80, 0x40, 1, 2, 3, 4, 5, 6};
    dxt5.insert(dxt5.end(), {0xE0, 0x07, 0xE0, 0x07, 0x55, 0x55, 0x55, 0x55});
    Texture2D* first = Block(kTexFormatDXT1, dxt1);
    Texture2D* second = Block(kTexFormatDXT5, dxt5);
    Texture2D* atlas = Make<Texture2D>();
    atlas->ResetToDefaults();
    Texture2D* const textures[2] = {first, second};
    AtlasRect rects[2];
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 2, textures, rects, 0, true, false));
    ASSERT_EQ(atlas->TextureFormat(), kTexFormatDXT5);
    ASSERT_EQ(atlas->DataWidth(), 8);
    const std::uint8_t* blocks = atlas->GetImageData()->Data();
    const int firstBlock = int(rects[0].x * 8) / 4;
    const int secondBlock = int(rects[1].x * 8) / 4;
    ASSERT_NE(firstBlock, secondBlock);
    std::vector<std::uint8_t> widened(8, 0xFF);
    widened.insert(widened.end(), dxt1.begin(), dxt1.end());
    EXPECT_EQ(std::vector<std::uint8_t>(blocks + firstBlock * 16, blocks + firstBlock * 16 + 16), widened);
    EXPECT_EQ(std::vector<std::uint8_t>(blocks + secondBlock * 16, blocks + secondBlock * 16 + 16), dxt5);
}

TEST_F(PackTexturesTest, AnUnreadableSourceIsNamedAndLeftBlank)
{
    Texture2D* red = Solid(4, 4, kRed);
    Texture2D* gone = Solid(4, 4, kGreen);
    gone->SetName("Gone");
    gone->DropTexelsKeepingSizes();
    Texture2D* atlas = Make<Texture2D>();
    atlas->ResetToDefaults();
    Texture2D* const textures[2] = {red, gone};
    AtlasRect rects[2];
    ScopedLogCapture capture;
    ASSERT_TRUE(Texture2D::PackTextures(*atlas, 2048, 2, textures, rects, 0, false, false));
    EXPECT_TRUE(capture.Contains("Could not read texture data for texture 'Gone'"));
    EXPECT_EQ(PixelAt(*atlas, rects[0]), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*atlas, rects[1]), (std::array<int, 4>{0, 0, 0, 0}));
}
