#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
// Grey vertex colour: the GUI texture shader doubles it, leaving the texture as it is.
const ColorRGBA32 kNeutral(128, 128, 128, 255);
} // namespace

class DrawGUITextureTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterBuiltin("Hidden/Internal-GUITexture", "gui-texture.glsl");
        m_Target = Target();
        Fill(m_Target, 0, 0, 0);
        // The GUI's pixel space over the target: y downward.
        Matrix4x4f identity;
        identity.SetIdentity();
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 100.0f);
        m_Device->StoreWorldMatrix(identity);
        m_Device->StoreViewMatrix(identity);
        m_Device->StoreProjectionMatrix(projection);
    }

    void TearDown() override
    {
        ForgetGUITextureMaterial();
        ImageFilterTest::TearDown();
    }

    // The drawn row through the middle of the target, one colour a column.
    std::vector<Pixel> MiddleRow()
    {
        const std::vector<std::uint8_t> texels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(m_Target->GetTexID())->name, GL_TEXTURE_2D, kWidth, kHeight);
        std::vector<Pixel> row;
        for (int x = 0; x < kWidth; ++x)
        {
            const std::uint8_t* p = &texels[(std::size_t(kHeight / 2) * kWidth + x) * 4];
            row.push_back({p[0], p[1], p[2], p[3]});
        }
        return row;
    }

    static Pixel Of(ColorRGBA32 c) { return {c.r, c.g, c.b, c.a}; }
    static constexpr Pixel kBlack{0, 0, 0, 255};

    RenderTexture* m_Target = nullptr;
};

TEST_F(DrawGUITextureTest, TheSourceRectangleChoosesThePartOfTheTextureShown)
{
    Texture2D* halves = Painted(2, 2, [](int x, int) { return x == 0 ? kRed : kGreen; });
    const struct
    {
        Rectf source;
        ColorRGBA32 shown;
    } kCases[] = {{{0, 0, 0.5f, 1}, kRed}, {{0.5f, 0, 0.5f, 1}, kGreen}};
    for (const auto& c : kCases)
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        DrawGUITexture({0, 0, float(kWidth), float(kHeight)}, halves, c.source, 0, 0, 0, 0,
                       kNeutral, 1.0f, nullptr, -1);
        for (const Pixel& pixel : MiddleRow())
            EXPECT_EQ(pixel, Of(c.shown));
    }
}

// Rectangle edges snap to whole pixels: 10.4 to column 10, 10.5 to column 11.
TEST_F(DrawGUITextureTest, RectangleEdgesSnapToTheNearestPixel)
{
    Texture2D* red = Painted(2, 2, [](int, int) { return kRed; });
    const struct
    {
        float x;
        int firstColumn;
    } kCases[] = {{10.4f, 10}, {10.5f, 11}};
    for (const auto& c : kCases)
    {
        Fill(m_Target, 0, 0, 0);
        DrawGuiTextureFullRect({c.x, 0, 3.0f, float(kHeight)}, red, kNeutral, nullptr, -1);
        const std::vector<Pixel> row = MiddleRow();
        EXPECT_EQ(row[c.firstColumn - 1], kBlack) << c.x;
        EXPECT_EQ(row[c.firstColumn], Of(kRed)) << c.x;
        EXPECT_EQ(row[c.firstColumn + 2], Of(kRed)) << c.x;
        EXPECT_EQ(row[c.firstColumn + 3], kBlack) << c.x;
    }
}

// An 8 x 8 texture with a red frame of 2 texels drawn over 16 pixels with borders of 2: the
// frame keeps its 2 pixels, the middle is stretched.
TEST_F(DrawGUITextureTest, NineSliceBordersKeepTheirPixelSize)
{
    Texture2D* framed = Painted(8, 8, [](int x, int y) {
        return x < 2 || x >= 6 || y < 2 || y >= 6 ? kRed : kBlue;
    });
    RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
    DrawGuiTextureFullRectBorders({0, 0, float(kWidth), float(kHeight)}, framed, 2, 2, 2, 2,
                                  kNeutral, nullptr, -1);
    const std::vector<Pixel> row = MiddleRow();
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(row[x], Of(x < 2 || x >= kWidth - 2 ? kRed : kBlue)) << x;
}

TEST_F(DrawGUITextureTest, ANullTextureOrAPassOutOfRangeIsReportedAndDrawsNothing)
{
    Texture2D* red = Painted(2, 2, [](int, int) { return kRed; });
    const struct
    {
        Texture* texture;
        int pass;
        const char* message;
    } kCases[] = {
        {nullptr, -1, "DrawGUITexture: texture is null"},
        {red, 1,
         "Invalid pass number (1) for Graphics.DrawTexture. Material=Hidden/Internal-GUITexture, "
         "npasses=1"},
    };
    for (const auto& c : kCases)
    {
        ScopedLogCapture capture;
        DrawGuiTextureFullRect({0, 0, float(kWidth), float(kHeight)}, c.texture, kNeutral, nullptr,
                               c.pass);
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
        EXPECT_EQ(MiddleRow()[kWidth / 2], kBlack);
    }
}
