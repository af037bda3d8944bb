#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/GlesPlatformGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"

#include <gtest/gtest.h>

TEST_F(GlesDeviceTest, StartsOnTheCurrentContextAsAnES3Device)
{
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_TRUE(m_Device->IsDeviceUsable());
    EXPECT_TRUE(m_Device->IsThreadable());
    EXPECT_EQ(CurrentCallLayerGLES(), &m_Device->Api());
    EXPECT_EQ(CurrentDeviceStateGLES(), &m_Device->State());
    EXPECT_TRUE(IsESLevel(m_Device->GetContextApiLevel()));
    EXPECT_EQ(m_Device->RenderSurfaceRecordSize(true), 56u);
}

TEST(GlesDeviceCreation, WithoutACurrentContextGivesNull)
{
    GlContext::ClearCurrent();
    EXPECT_EQ(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x), nullptr);
}

TEST_F(GlesDeviceTest, SetShadersMainThreadOnlyLogs)
{
    ScopedLogCapture capture;
    m_Device->SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_TRUE(capture.Contains("Don't call SetShadersMainThread on threadable device!"));
}

TEST_F(GlesDeviceTest, FrontFaceFollowsInvertedAndMirroredFlags)
{
    m_Device->SetInvertedFrontFace(true);
    EXPECT_EQ(GetInteger(GL_FRONT_FACE), GL_CCW);
    m_Device->ResetCachedState();
    EXPECT_EQ(GetInteger(GL_FRONT_FACE), GL_CW);
    m_Device->SetInvertedFrontFace(true);
    m_Device->SetMirroredWinding(true);
    EXPECT_EQ(GetInteger(GL_FRONT_FACE), GL_CW);
    m_Device->SetMirroredWinding(false);
    EXPECT_EQ(GetInteger(GL_FRONT_FACE), GL_CCW);
}

TEST_F(GlesDeviceTest, FramesSetAndClearTheInsideFlag)
{
    m_Device->OpenFrame();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    m_Device->CloseFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
    m_Device->PresentBackBuffer();
}

TEST(GlesDeviceCreation, PrintsTheCreationLineWithTheLevelName)
{
    static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
    ASSERT_NE(display, nullptr);
    auto context = GlContext::Create(*display, 3, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->MakeCurrent());
    ScopedLogCapture capture;
    std::unique_ptr<GfxDevice> device(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    const std::string console = capture.ConsoleText();
    EXPECT_NE(console.find("OPENGL LOG: Creating OpenGL ES 3."), std::string::npos) << console;
    EXPECT_NE(console.find("Context level  <OpenGL ES 3."), std::string::npos) << console;
    device.reset();
    GlContext::ClearCurrent();
}

TEST(GlesDeviceCreation, TheRequestedApiPicksTheLevel)
{
    static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
    ASSERT_NE(display, nullptr);
    auto context = GlContext::Create(*display, 3, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->MakeCurrent());
    static int s_Api = 0;
    GlesPlatformHooks hooks;
    hooks.requestedApi = [] { return s_Api; };
    SetGlesPlatformHooks(&hooks);
    struct Case
    {
        int api;
        int level;
    };
    for (Case c : {Case{3, kLevelES30}, Case{4, kLevelES31}, Case{6, kLevelES31AEP}})
    {
        s_Api = c.api;
        ScopedLogCapture capture;
        std::unique_ptr<GfxDevice> device(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetContextApiLevel(), c.level) << "api " << c.api;
    }
    SetGlesPlatformHooks(nullptr);
    GlContext::ClearCurrent();
}
