#include "Classes/UI/SplashPainter.h"
#include "Platform/GL/GlDrawable.h"
#include "tests/Classes/Velta/GlesTestFixture.h"

#include <GLES3/gl3.h>

namespace
{
class SplashPainterTest : public GlesSurfaceTest
{
protected:
    static Rgba PixelOf(GlContext& context, GlDrawable& drawable, int x, int y)
    {
        context.SetDrawable(&drawable);
        context.MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Rgba pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
};

// The image's top row shows at the top of the drawable, its left column at the left, on both
// API levels.
TEST_F(SplashPainterTest, TheImageCoversTheDrawableTheRightWayUp)
{
    for (const int api : {apiOpenGLES3, apiOpenGLES2})
    {
        SCOPED_TRACE(api);
        Reset();
        StartMainDisplay(api, 8, 8);
        GlContext* context = ShellGlesContext();
        ASSERT_NE(context, nullptr);
        std::unique_ptr<GlDrawable> drawable =
            GlDrawable::Create(context->Display(), nullptr, 6, 4);
        ASSERT_NE(drawable, nullptr);
        const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
            white{255, 255, 255, 255};
        // Top row red, green; bottom row blue, white.
        std::vector<unsigned char> image;
        for (const Rgba& texel : {red, green, blue, white})
            image.insert(image.end(), texel.begin(), texel.end());

        ASSERT_TRUE(PaintSplashImageGLES(*context, *drawable, image.data(), 2, 2));
        EXPECT_EQ(context->Drawable(), nullptr) << "the context's own drawable is restored";

        EXPECT_EQ(PixelOf(*context, *drawable, 0, 3), red);
        EXPECT_EQ(PixelOf(*context, *drawable, 5, 3), green);
        EXPECT_EQ(PixelOf(*context, *drawable, 0, 0), blue);
        EXPECT_EQ(PixelOf(*context, *drawable, 5, 0), white);
        context->SetDrawable(nullptr);
    }
}

TEST_F(SplashPainterTest, AnEmptyImagePaintsNothing)
{
    StartMainDisplay(apiOpenGLES3, 8, 8);
    GlContext* context = ShellGlesContext();
    ASSERT_NE(context, nullptr);
    std::unique_ptr<GlDrawable> drawable = GlDrawable::Create(context->Display(), nullptr, 2, 2);
    ASSERT_NE(drawable, nullptr);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(PaintSplashImageGLES(*context, *drawable, nullptr, 1, 1));
    EXPECT_FALSE(PaintSplashImageGLES(*context, *drawable, pixel, 0, 1));
}
} // namespace
