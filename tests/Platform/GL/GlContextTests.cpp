#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Platform/GL/RenderingApiChoice.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
std::array<unsigned char, 4> ReadPixel(int x, int y)
{
    std::array<unsigned char, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

void ClearTo(float red, float green, float blue)
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

class GlContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Display = GetGlDisplay();
        ASSERT_NE(m_Display, nullptr);
    }
    void TearDown() override { GlContext::ClearCurrent(); }

    GlDisplay* m_Display = nullptr;
};
} // namespace

TEST_F(GlContextTest, SurfacelessDisplayOffersGlEs2And3)
{
    EXPECT_EQ(m_Display->Platform(), GlPlatform::kSurfaceless);
    EXPECT_TRUE(m_Display->SupportsApi(2));
    EXPECT_TRUE(m_Display->SupportsApi(3));
    EXPECT_FALSE(m_Display->SupportsApi(4));
    EXPECT_TRUE(m_Display->HasExtension("EGL_KHR_surfaceless_context"));
    EXPECT_FALSE(m_Display->HasExtension("EGL_KHR_surfaceless"));
    EXPECT_FALSE(m_Display->HasExtension(""));
}

TEST_F(GlContextTest, ContextsOfEachVersionReportTheirVersion)
{
    for (const int version : {2, 3})
    {
        std::shared_ptr<GlContext> context = GlContext::Create(*m_Display, version, nullptr);
        ASSERT_TRUE(context) << version;
        EXPECT_EQ(context->ApiVersion(), version);
        ASSERT_TRUE(context->MakeCurrent());
        EXPECT_EQ(GlContext::Current(), context.get());
        GLint major = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        if (version == 3)
        {
            EXPECT_GE(major, 3);
        }
        const std::string text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_EQ(text.rfind("OpenGL ES", 0), 0u) << text;
    }
}

TEST_F(GlContextTest, DestroyingTheCurrentContextLeavesNoneCurrent)
{
    std::shared_ptr<GlContext> context = GlContext::Create(*m_Display, 3, nullptr);
    ASSERT_TRUE(context && context->MakeCurrent());
    context.reset();
    EXPECT_EQ(GlContext::Current(), nullptr);
}

TEST_F(GlContextTest, SharedContextTakesTheParentsVersionAndSeesItsTextures)
{
    std::shared_ptr<GlContext> parent = GlContext::Create(*m_Display, 2, nullptr);
    ASSERT_TRUE(parent);
    std::shared_ptr<GlContext> child = GlContext::Create(*m_Display, 3, parent.get());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->ApiVersion(), 2);
    ASSERT_TRUE(parent->MakeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glFinish();
    ASSERT_TRUE(child->MakeCurrent());
    EXPECT_TRUE(glIsTexture(texture));
    glDeleteTextures(1, &texture);
}

TEST_F(GlContextTest, PbufferDrawableIsClearedPresentedAndReadBack)
{
    std::shared_ptr<GlContext> context = GlContext::Create(*m_Display, 3, nullptr);
    std::unique_ptr<GlDrawable> drawable = GlDrawable::Create(*m_Display, nullptr, 64, 32);
    ASSERT_TRUE(context && drawable);
    EXPECT_FALSE(drawable->IsWindowSurface());
    EXPECT_EQ(drawable->Width(), 64);
    EXPECT_EQ(drawable->Height(), 32);
    ASSERT_TRUE(context->SetDrawable(drawable.get()));
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_EQ(drawable->BoundContext(), context.get());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    ClearTo(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(drawable->SwapBuffers());
    EXPECT_EQ(ReadPixel(63, 31), (std::array<unsigned char, 4>{0, 255, 0, 255}));
}

TEST_F(GlContextTest, DrawableMovesBetweenContextsAndUnbindsWhenDestroyed)
{
    std::shared_ptr<GlContext> first = GlContext::Create(*m_Display, 3, nullptr);
    std::shared_ptr<GlContext> second = GlContext::Create(*m_Display, 3, first.get());
    std::unique_ptr<GlDrawable> drawable = GlDrawable::Create(*m_Display, nullptr, 8, 8);
    ASSERT_TRUE(first && second && drawable);
    ASSERT_TRUE(first->SetDrawable(drawable.get()));
    ASSERT_TRUE(first->MakeCurrent());
    ASSERT_TRUE(second->SetDrawable(drawable.get()));
    EXPECT_EQ(first->Drawable(), nullptr);
    EXPECT_EQ(second->Drawable(), drawable.get());
    ASSERT_TRUE(second->MakeCurrent());
    drawable.reset();
    EXPECT_EQ(second->Drawable(), nullptr);
    // Still current, now without a default framebuffer.
    EXPECT_EQ(GlContext::Current(), second.get());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), EGL_NO_SURFACE);
}

TEST_F(GlContextTest, RefusedEglCallIsPrintedAndAnsweredWithFalse)
{
    std::unique_ptr<GlDrawable> drawable = GlDrawable::Create(*m_Display, nullptr, 8, 8);
    ASSERT_TRUE(drawable);
    // No context draws into it, so EGL refuses to present it.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(drawable->SwapBuffers());
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "EGL: eglSwapBuffers failed: EGL_BAD_SURFACE (0x300d)\n");
}

TEST_F(GlContextTest, DrawableRefusesAZeroSize)
{
    EXPECT_EQ(GlDrawable::Create(*m_Display, nullptr, 0, 16), nullptr);
    EXPECT_EQ(GlDrawable::Create(*m_Display, nullptr, 16, -1), nullptr);
}

TEST_F(GlContextTest, OffscreenSdlWindowGetsAPbufferOfTheGivenSize)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_EQ(GlPlatformForVideoDriver(SDL_GetCurrentVideoDriver()), GlPlatform::kSurfaceless);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 200, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::unique_ptr<GlDrawable> drawable = GlDrawable::Create(*m_Display, window, 320, 200);
    ASSERT_TRUE(drawable);
    EXPECT_FALSE(drawable->IsWindowSurface());
    EXPECT_EQ(drawable->Width(), 320);
    drawable.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(GlPlatformForVideoDriverTest, OnlyX11HasWindowSurfaces)
{
    EXPECT_EQ(GlPlatformForVideoDriver("x11"), GlPlatform::kX11);
    for (const char* name :
         {"offscreen", "dummy", "wayland", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(GlPlatformForVideoDriver(name), GlPlatform::kSurfaceless);
}

TEST(RenderingApiChoiceTest, FirstEntryThatMakesAContextIsChosen)
{
    GlDisplay* display = GetGlDisplay();
    ASSERT_NE(display, nullptr);
    struct Case
    {
        std::vector<int> list;
        int expected;
    };
    const Case cases[] = {
        {{apiMetal, apiOpenGLES3, apiOpenGLES2}, apiOpenGLES3},
        {{apiMetal, apiOpenGLES2, apiOpenGLES3}, apiOpenGLES2},
        {{apiOpenGLES2}, apiOpenGLES2},
        {{apiMetal}, apiNone},
        {{}, apiOpenGLES2},
        {{7, 1, apiOpenGLES3}, apiOpenGLES3},
        // Only three entries are read.
        {{apiMetal, apiMetal, apiMetal, apiOpenGLES3}, apiNone},
    };
    for (const Case& c : cases)
    {
        RenderingApiChoice choice =
            ChooseRenderingApi(display, c.list.data(), static_cast<int>(c.list.size()));
        EXPECT_EQ(choice.api, c.expected) << c.list.size();
        EXPECT_EQ(choice.context != nullptr, c.expected != apiNone);
        if (choice.context)
        {
            EXPECT_EQ(choice.context->ApiVersion(), c.expected);
        }
    }
    EXPECT_EQ(ChooseRenderingApi(nullptr, nullptr, 0).api, apiNone);
}

TEST(RenderingApiChoiceTest, ProcessChoiceIsMadeOnce)
{
    ResetRenderingApiSelection();
    EXPECT_FALSE(IsRenderingApiSelected());
    EXPECT_EQ(VeltaSelectedRenderingAPI(), apiNone);
    const int list[] = {apiMetal, apiOpenGLES3, apiOpenGLES2};
    EXPECT_TRUE(SelectRenderingApi(list, 3));
    EXPECT_EQ(VeltaSelectedRenderingAPI(), apiOpenGLES3);
    ASSERT_NE(ShellGlesContext(), nullptr);
    const int second[] = {apiOpenGLES2};
    EXPECT_FALSE(SelectRenderingApi(second, 1));
    EXPECT_EQ(VeltaSelectedRenderingAPI(), apiOpenGLES3);
    ResetRenderingApiSelection();
    EXPECT_EQ(ShellGlesContext(), nullptr);
}
