#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/GlesPlatformGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    ScopedLogCapture capture;
    EXPECT_EQ(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x), nullptr);
    EXPECT_TRUE(capture.Contains("no EGL context is current"));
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
    m_Device->ClearStereoEyeSelection();
    // Closing the frame discards the back buffer's depth and stencil without a GL error.
    EXPECT_TRUE(GLES_CHECK("Frame"));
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

namespace
{
// A context reset reported once by the call layer, then a context made anew on the display.
GLenum s_ResetStatus = GL_NO_ERROR;
std::shared_ptr<GlContext> s_ReplacementContext;
GlDrawable* s_Drawable = nullptr;

GLenum GL_APIENTRY ReportedResetStatus()
{
    return s_ResetStatus;
}

bool MakeReplacementContext(int api)
{
    GlDisplay* display = GetGlDisplay();
    if (display == nullptr)
        return false;
    s_ReplacementContext = GlContext::Create(*display, api, nullptr);
    if (s_ReplacementContext == nullptr || !s_ReplacementContext->SetDrawable(s_Drawable))
        return false;
    s_ResetStatus = GL_NO_ERROR;
    return s_ReplacementContext->MakeCurrent();
}
} // namespace

TEST_F(GlesDeviceTest, ALostContextIsRecreatedWithTheDeviceObjects)
{
    s_Drawable = m_Drawable.get();
    GlesPlatformHooks hooks;
    hooks.recreateMasterContext = MakeReplacementContext;
    SetGlesPlatformHooks(&hooks);
    GL().glGetGraphicsResetStatus = ReportedResetStatus;
    EXPECT_TRUE(m_Device->IsDeviceUsable());

    s_ResetStatus = GL_GUILTY_CONTEXT_RESET;
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(m_Device->IsDeviceUsable());
        EXPECT_TRUE(capture.Contains("the graphics context was lost"));
    }
    void* lostHandle = m_Context->Handle();
    {
        ScopedLogCapture capture;
        ASSERT_TRUE(m_Device->TryRecoverDevice());
    }
    EXPECT_TRUE(m_Device->IsDeviceUsable());
    ASSERT_NE(s_ReplacementContext, nullptr);
    EXPECT_EQ(m_Device->Api().ContextHandle(), s_ReplacementContext->Handle());
    EXPECT_NE(m_Device->Api().ContextHandle(), lostHandle);

    // The device draws on the new context.
    m_Device->SetViewportRect({0, 0, kWidth, kHeight});
    const float red[4] = {1, 0, 0, 1};
    m_Device->ClearTarget(kGfxClearAll, red, 1.0f, 0);
    std::uint8_t pixel[4] = {};
    GL().glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);

    SetGlesPlatformHooks(nullptr);
    SetGfxDevice(nullptr);
    m_Device.reset();
    GlContext::ClearCurrent();
    s_ReplacementContext.reset();
}

// A buffer lent out when the context was lost must neither delete nor reuse its old GL name,
// which the new context may have given to another buffer.
TEST_F(GlesDeviceTest, BuffersOfALostContextLeaveTheNewContextsBuffersAlone)
{
    s_Drawable = m_Drawable.get();
    GlesPlatformHooks hooks;
    hooks.recreateMasterContext = MakeReplacementContext;
    SetGlesPlatformHooks(&hooks);
    GL().glGetGraphicsResetStatus = ReportedResetStatus;
    const std::uint8_t bytes[64] = {1, 2, 3, 4};
    GfxBufferDesc desc;
    desc.size = sizeof bytes;
    desc.mode = kGfxBufferModeDynamic;
    auto isBuffer = reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint)>(LookupGLFunction("glIsBuffer"));
    ASSERT_NE(isBuffer, nullptr);
    auto* old = static_cast<BufferGLES*>(m_Device->MakeGfxBuffer(desc, bytes));
    auto* kept = static_cast<BufferGLES*>(m_Device->MakeGfxBuffer(desc, bytes));
    ASSERT_NE(old->Name(), 0u);

    s_ResetStatus = GL_GUILTY_CONTEXT_RESET;
    {
        ScopedLogCapture capture;
        ASSERT_TRUE(m_Device->TryRecoverDevice());
    }
    EXPECT_EQ(old->Name(), 0u);
    EXPECT_EQ(kept->Name(), 0u);
    auto* fresh = static_cast<BufferGLES*>(m_Device->MakeGfxBuffer(desc, bytes));
    const std::uint32_t freshName = fresh->Name();
    ASSERT_NE(freshName, 0u);
    m_Device->DestroyGfxBuffer(old);
    EXPECT_TRUE(isBuffer(freshName));
    auto* next = static_cast<BufferGLES*>(m_Device->MakeGfxBuffer(desc, bytes));
    EXPECT_NE(next->Name(), freshName);
    EXPECT_TRUE(isBuffer(next->Name()));

    // A buffer written again after the loss takes storage of its own on the new context.
    m_Device->UpdateGfxBuffer(kept, bytes, 0, sizeof bytes);
    EXPECT_NE(kept->Name(), 0u);
    EXPECT_NE(kept->Name(), freshName);
    EXPECT_NE(kept->Name(), next->Name());
    EXPECT_TRUE(isBuffer(kept->Name()));
    m_Device->DestroyGfxBuffer(next);
    m_Device->DestroyGfxBuffer(fresh);
    m_Device->DestroyGfxBuffer(kept);
    EXPECT_TRUE(GLES_CHECK("Buffers after recovery"));

    SetGlesPlatformHooks(nullptr);
    SetGfxDevice(nullptr);
    m_Device.reset();
    GlContext::ClearCurrent();
    s_ReplacementContext.reset();
}

TEST_F(GlesDeviceTest, RecoveryFailsWhenNoNewContextCanBeMade)
{
    GlesPlatformHooks hooks;
    hooks.recreateMasterContext = [](int) { return false; };
    SetGlesPlatformHooks(&hooks);
    GL().glGetGraphicsResetStatus = [] () -> GLenum { return GL_UNKNOWN_CONTEXT_RESET; };
    ScopedLogCapture capture;
    EXPECT_FALSE(m_Device->IsDeviceUsable());
    EXPECT_FALSE(m_Device->TryRecoverDevice());
    EXPECT_FALSE(m_Device->IsDeviceUsable());
    SetGlesPlatformHooks(nullptr);
}

TEST_F(GlesDeviceTest, TheCallLayerTakesItsFeaturesFromTheCapabilities)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GlesCallLayerFeatures& f = m_Device->Api().Features();
    EXPECT_EQ(f.hasDrawBaseVertex, caps.gles.hasDrawBaseVertex);
    EXPECT_EQ(f.hasSamplerObjects, caps.gles.hasSamplerObjects);
    EXPECT_EQ(f.hasVertexArrayObjects, caps.gles.hasVertexArrayObjects);
    EXPECT_EQ(f.hasUniformBuffers, caps.gles.hasUniformBuffers);
    EXPECT_EQ(f.hasComputeShaders, caps.hasComputeShaders);
    EXPECT_EQ(f.hasInstancing, caps.hasInstancing);
    EXPECT_EQ(f.hasFenceSync, caps.gles.hasFenceSync);
    EXPECT_EQ(f.maxVertexAttribs, caps.gles.maxVertexAttribs);
    EXPECT_EQ(f.maxTextureUnits, std::min(caps.maxTextureUnits, CallLayerGLES::kMaxTextureUnits));
}

TEST(GlesDeviceCreation, AnES2LevelGivesTheES2FeatureSet)
{
    static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
    ASSERT_NE(display, nullptr);
    auto context = GlContext::Create(*display, 2, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->MakeCurrent());
    ScopedLogCapture capture;
    std::unique_ptr<GfxDeviceGLES> device(
        static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES20)));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES20);
    const GlesCallLayerFeatures& f = device->Api().Features();
    EXPECT_FALSE(f.hasUniformBuffers);
    EXPECT_FALSE(f.hasComputeShaders);
    EXPECT_FALSE(f.hasSamplerObjects);
    EXPECT_EQ(f.maxUniformBufferBindings, 0);
    device.reset();
    GlContext::ClearCurrent();
}

TEST_F(GlesDeviceTest, SwitchingContextsKeepsTheViewportAndResetsTheState)
{
    m_Device->SetViewportRect({2, 3, 5, 7});
    GfxDepthState depth;
    depth.depthFunc = kFuncLess;
    m_Device->BindDepthStateObject(m_Device->MakeDepthStateObject(depth));
    m_Device->SwitchRenderContext(nullptr);
    GLint viewport[4] = {};
    GL().glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 2);
    EXPECT_EQ(viewport[3], 7);
    EXPECT_EQ(m_Device->State().depthState, m_Device->State().defaultDepthState);
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_ALWAYS);
}

namespace
{
// Surface records of the fixture's back buffer, installed on the device while alive.
class BackBufferSurfaces
{
public:
    BackBufferSurfaces(GfxDeviceGLES& device, int width, int height) : m_Device(device)
    {
        NativeSurfaceDescGLES description;
        description.width = width;
        description.height = height;
        description.backBuffer = true;
        m_Color = CreateBackBufferSurfaceGLES(device, true, description);
        m_Depth = CreateBackBufferSurfaceGLES(device, false, description);
        device.InstallBackBufferSurfaces(m_Color, m_Depth);
    }
    ~BackBufferSurfaces()
    {
        m_Device.InstallBackBufferSurfaces(nullptr, nullptr);
        for (RenderSurfaceGLES* surface : {m_Color, m_Depth})
        {
            delete surface->referenceCount;
            m_Device.FreeRenderSurfaceRecord(surface);
        }
    }

private:
    GfxDeviceGLES& m_Device;
    RenderSurfaceGLES* m_Color;
    RenderSurfaceGLES* m_Depth;
};
} // namespace

// Opening a frame makes the back buffer the pending target with its contents discarded: on
// PowerVR and Mali its first pass clears it, on Adreno it invalidates it, elsewhere it loads.
TEST_F(GlesDeviceTest, OpeningAFrameDiscardsTheBackBufferAsTheVendorNeeds)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    BackBufferSurfaces backBuffer(*m_Device, kWidth, kHeight);
    struct Case
    {
        bool powerVROrMali;
        bool adreno;
        std::uint8_t red;
    };
    for (Case c : {Case{false, false, 255}, Case{true, false, 0}, Case{false, true, 255}})
    {
        SCOPED_TRACE(testing::Message() << "PowerVR/Mali " << c.powerVROrMali << ", Adreno " << c.adreno);
        const float red[4] = {1, 0, 0, 1};
        m_Device->ClearTarget(kGfxClearAll, red, 1.0f, 0);
        caps.gles.isPowerVROrMali = c.powerVROrMali;
        caps.gles.isAdrenoForFramebuffers = c.adreno;
        m_Device->OpenFrame();
        EXPECT_TRUE(m_Device->Targets().Pending());
        m_Device->Targets().BeginPendingPass();
        caps.gles.isPowerVROrMali = false;
        caps.gles.isAdrenoForFramebuffers = false;
        EXPECT_FALSE(m_Device->Targets().Pending());
        std::uint8_t pixel[4] = {};
        GL().glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // Invalidated contents are undefined; llvmpipe keeps them.
        EXPECT_EQ(pixel[0], c.red);
        EXPECT_EQ(pixel[3], 255);
        m_Device->CloseFrame();
    }
    EXPECT_TRUE(GLES_CHECK("Frame open"));
}

namespace
{
int s_Clears = 0;
PFNGLCLEARPROC s_Clear = nullptr;
void GL_APIENTRY CountedClear(GLbitfield mask)
{
    ++s_Clears;
    s_Clear(mask);
}
} // namespace

// On PowerVR and Mali a clear of the whole back buffer right after opening the frame is the
// only clear; a partial one follows the discard clear.
TEST_F(GlesDeviceTest, AWholeClearReplacesTheDiscardClear)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    BackBufferSurfaces backBuffer(*m_Device, kWidth, kHeight);
    s_Clear = GL().glClear;
    GL().glClear = CountedClear;
    struct Case
    {
        RectInt viewport;
        int clears;
    };
    for (Case c : {Case{{0, 0, kWidth, kHeight}, 1}, Case{{0, 0, kWidth / 2, kHeight}, 2}})
    {
        caps.gles.isPowerVROrMali = true;
        m_Device->OpenFrame();
        m_Device->SetViewportRect(c.viewport);
        s_Clears = 0;
        const float green[4] = {0, 1, 0, 1};
        m_Device->ClearTarget(kGfxClearColor, green, 1.0f, 0);
        caps.gles.isPowerVROrMali = false;
        EXPECT_EQ(s_Clears, c.clears) << "viewport width " << c.viewport.width;
        m_Device->CloseFrame();
    }
    GL().glClear = s_Clear;
}
