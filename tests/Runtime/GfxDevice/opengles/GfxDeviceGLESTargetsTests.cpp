#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/ImageView.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kSide = 8;
constexpr std::uint32_t kApplyNow = 0x10;

class DeviceTargetsTest : public GlesDeviceTest
{
protected:
    void TearDown() override
    {
        ScopedLogCapture quiet; // dropping the bound target warns
        for (RenderSurfaceBase*& surface : m_Surfaces)
            m_Device->DropRenderSurface(surface);
        EXPECT_TRUE(GLES_CHECK("Device targets"));
        GlesDeviceTest::TearDown();
    }

    RenderSurfaceBase* Color(int samples = 1, bool texture = true, std::uint32_t flags = 0)
    {
        const TextureID id = texture ? m_Device->AllocateTextureId() : 0;
        RenderSurfaceBase* surface =
            m_Device->MakeColorSurface(id, kSide, kSide, samples, 1, kTexDim2D, kRTFormatARGB32, flags);
        m_Surfaces.push_back(surface);
        return surface;
    }

    void BindAndClear(RenderSurfaceBase* color, const float rgba[4])
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.flags = kApplyNow;
        m_Device->BindRenderTargets(setup);
        m_Device->SetViewportRect({0, 0, kSide, kSide});
        m_Device->ClearTarget(kGfxClearColor, rgba, 1.0f, 0);
    }

    std::vector<std::uint8_t> ReadSurface(const RenderSurfaceBase* surface)
    {
        return ReadTextureImage(m_Device->Api(), FindTextureGLES(surface->textureID)->name,
                                GL_TEXTURE_2D, kSide, kSide);
    }

    static std::vector<std::uint8_t> Filled(std::vector<std::uint8_t> pixel, int count)
    {
        std::vector<std::uint8_t> all;
        for (int i = 0; i < count; ++i)
            all.insert(all.end(), pixel.begin(), pixel.end());
        return all;
    }

    std::vector<RenderSurfaceBase*> m_Surfaces;
};

const float kOrange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
const std::vector<std::uint8_t> kOrangeBytes = {255, 128, 0, 255};
} // namespace

TEST_F(DeviceTargetsTest, BindingTheSameSetupTwiceCountsOneChange)
{
    RenderSurfaceBase* color = Color();
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    const int before = m_Device->GetFrameStats().GetDrawStats().renderTargetChanges;
    m_Device->BindRenderTargets(setup);
    m_Device->BindRenderTargets(setup);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().renderTargetChanges, before + 1);
    EXPECT_EQ(m_Device->ActiveColorSurfaceAt(0), color);
    EXPECT_EQ(m_Device->ActiveColorSurfaceCount(), 1);
    setup.flags = kApplyNow;
    m_Device->BindRenderTargets(setup);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().renderTargetChanges, before + 2);
    EXPECT_FALSE(m_Device->Targets().Pending());
}

TEST_F(DeviceTargetsTest, ClearedRenderTextureReadsBackThroughTextureAndImage)
{
    RenderSurfaceBase* color = Color();
    BindAndClear(color, kOrange);
    EXPECT_EQ(ReadSurface(color), Filled(kOrangeBytes, kSide * kSide));

    // The target's exact width reads straight into the image; a narrower RGB24 image converts.
    std::vector<std::uint8_t> rgba(kSide * kSide * 4, 0);
    ImageView whole;
    whole.Init(kSide, kSide, kSide * 4, kTexFormatRGBA32, rgba.data());
    EXPECT_TRUE(m_Device->ReadPixelsIntoImage(0, 0, kSide, kSide, 0, 0, whole));
    EXPECT_EQ(rgba, Filled(kOrangeBytes, kSide * kSide));

    std::vector<std::uint8_t> rgb(3 * 3 * 3, 9);
    ImageView narrow;
    narrow.Init(3, 3, 9, kTexFormatRGB24, rgb.data());
    EXPECT_TRUE(m_Device->ReadPixelsIntoImage(0, 0, 2, 2, 1, 1, narrow));
    EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 12),
              (std::vector<std::uint8_t>{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin() + 12, rgb.begin() + 18),
              (std::vector<std::uint8_t>{255, 128, 0, 255, 128, 0}));

    // An image format readback does not know is refused and left alone.
    std::vector<std::uint8_t> other(kSide * kSide * 2, 7);
    ImageView r16;
    r16.Init(kSide, kSide, kSide * 2, kTexFormatR16, other.data());
    EXPECT_FALSE(m_Device->ReadPixelsIntoImage(0, 0, kSide, kSide, 0, 0, r16));
    EXPECT_EQ(other, std::vector<std::uint8_t>(kSide * kSide * 2, 7));
}

TEST_F(DeviceTargetsTest, MultisampledTargetResolvesIntoATexture)
{
    ASSERT_GE(GetGraphicsCaps().gles.maxSamples, 4);
    RenderSurfaceBase* multisampled = Color(4, false);
    EXPECT_EQ(multisampled->samples, 4);
    EXPECT_NE(AsSurfaceGLES(multisampled)->renderbuffer, 0u);
    RenderSurfaceBase* resolved = Color();
    BindAndClear(multisampled, kOrange);
    m_Device->ResolveColorSurfaceInto(multisampled, resolved);
    EXPECT_EQ(ReadSurface(resolved), Filled(kOrangeBytes, kSide * kSide));
}

TEST_F(DeviceTargetsTest, TargetRectangleCopiesIntoATexture)
{
    RenderSurfaceBase* color = Color();
    BindAndClear(color, kOrange);
    const TextureID texture = m_Device->AllocateTextureId();
    const std::vector<std::uint8_t> black(kSide * kSide * 4, 0);
    TextureUploadDesc upload;
    upload.data = black.data();
    upload.dataSize = std::uint32_t(black.size());
    upload.width = kSide;
    upload.height = kSide;
    upload.format = kTexFormatRGBA32;
    m_Device->LoadTexture2DLevels(texture, upload);
    m_Device->CopyTargetToTexture(texture, kTexDim2D, 0, 0, {0, 0, 2, 1}, 1, 0);
    const std::vector<std::uint8_t> pixels =
        ReadTextureImage(m_Device->Api(), FindTextureGLES(texture)->name, GL_TEXTURE_2D, kSide, kSide);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 16),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 128, 0, 255, 255, 128, 0, 255, 0, 0, 0, 0}));
    m_Device->DropTexture(texture);
}

// Copies of the whole target and of a rectangle, from a single-sampled target with a texture
// (drawn with the blit program) and from a multisampled one (resolved straight into the
// destination when whole, else through a resolved copy).
TEST_F(DeviceTargetsTest, TargetCopiesMoveTheRightPixels)
{
    ASSERT_GE(GetGraphicsCaps().gles.maxSamples, 4);
    struct Case
    {
        int samples;
        RectInt source;
        int destinationX, destinationY;
    };
    const std::vector<std::uint8_t> green = {0, 255, 0, 255};
    for (Case c : {Case{1, {0, 0, kSide, kSide}, 0, 0}, Case{4, {0, 0, kSide, kSide}, 0, 0},
                   Case{1, {2, 1, 3, 2}, 4, 5}, Case{4, {2, 1, 3, 2}, 4, 5}})
    {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.source.width << " wide");
        RenderSurfaceBase* color = Color(c.samples, c.samples == 1);
        // Orange, with a green column at x = 3.
        BindAndClear(color, kOrange);
        m_Device->SetScissorRectOn({3, 0, 1, kSide});
        const float greenColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        m_Device->ClearTarget(kGfxClearColor, greenColour, 1.0f, 0);
        m_Device->SetScissorOff();

        const TextureID texture = m_Device->AllocateTextureId();
        const std::vector<std::uint8_t> black(kSide * kSide * 4, 0);
        TextureUploadDesc upload;
        upload.data = black.data();
        upload.dataSize = std::uint32_t(black.size());
        upload.width = kSide;
        upload.height = kSide;
        upload.format = kTexFormatRGBA32;
        m_Device->LoadTexture2DLevels(texture, upload);
        m_Device->CopyTargetToTexture(texture, kTexDim2D, 0, 0, c.source, c.destinationX,
                                      c.destinationY);
        const std::vector<std::uint8_t> pixels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(texture)->name, GL_TEXTURE_2D, kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const int sx = x - c.destinationX + c.source.x;
                const int sy = y - c.destinationY + c.source.y;
                const bool inside = sx >= c.source.x && sx < c.source.x + c.source.width &&
                                    sy >= c.source.y && sy < c.source.y + c.source.height;
                const std::vector<std::uint8_t> expected =
                    !inside ? std::vector<std::uint8_t>{0, 0, 0, 0} : sx == 3 ? green : kOrangeBytes;
                const auto at = pixels.begin() + (y * kSide + x) * 4;
                ASSERT_EQ(std::vector<std::uint8_t>(at, at + 4), expected) << "at " << x << ", " << y;
            }
        m_Device->DropTexture(texture);
    }
    EXPECT_TRUE(GLES_CHECK("Target copies"));
}

TEST_F(DeviceTargetsTest, APendingTargetIsBoundByTheNextClear)
{
    RenderSurfaceBase* first = Color();
    RenderSurfaceBase* second = Color();
    BindAndClear(first, kOrange);
    RenderTargetSetup setup;
    setup.color[0] = second;
    setup.colorCount = 1;
    m_Device->BindRenderTargets(setup);
    EXPECT_TRUE(m_Device->Targets().Pending());
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->ClearTarget(kGfxClearColor, green, 1.0f, 0);
    EXPECT_FALSE(m_Device->Targets().Pending());
    EXPECT_EQ(ReadSurface(second), Filled({0, 255, 0, 255}, kSide * kSide));
    EXPECT_EQ(ReadSurface(first), Filled(kOrangeBytes, kSide * kSide));
}

TEST_F(DeviceTargetsTest, ResolvingADepthSurfaceAsColourIsRefused)
{
    RenderSurfaceBase* depth = m_Device->MakeDepthSurface(0, kSide, kSide, 1, 1, kTexDim2D, 1, 0);
    m_Surfaces.push_back(depth);
    RenderSurfaceBase* color = Color();
    ScopedLogCapture capture;
    m_Device->ResolveColorSurfaceInto(depth, color);
    EXPECT_TRUE(capture.Contains("RenderTexture: Resolving non-color surfaces."));
    m_Device->ResolveColorSurfaceInto(Color(), color);
    EXPECT_TRUE(capture.Contains("RenderTexture: Resolving NULL buffers."));
}

TEST_F(DeviceTargetsTest, DestroyingTheRequestedTargetFallsBackToTheBackBuffer)
{
    RenderSurfaceBase* color = Color();
    BindAndClear(color, kOrange);
    ScopedLogCapture capture;
    m_Device->DropRenderSurface(m_Surfaces.back());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains(
        "RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(GetInteger(GL_DRAW_FRAMEBUFFER_BINDING),
              GLint(m_Device->Contexts()->Current()->defaultFramebuffer));
}

TEST_F(DeviceTargetsTest, SurfaceStorageFollowsItsFlagsAndTheContext)
{
    // No backing storage: a record, but no GL storage.
    RenderSurfaceBase* empty = Color(1, true, kSurfaceNoBackendObject);
    const TextureGLES* record = FindTextureGLES(empty->textureID);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 1);

    // A depth format with stencil, on a context without packed depth-stencil.
    GetGraphicsCaps().gles.hasPackedDepthStencil = false;
    RenderSurfaceBase* depth = m_Device->MakeDepthSurface(0, kSide, kSide, 1, 1, kTexDim2D, 2, 0);
    m_Surfaces.push_back(depth);
    EXPECT_NE(AsSurfaceGLES(depth)->renderbuffer, 0u);
    EXPECT_NE(AsSurfaceGLES(depth)->stencilRenderbuffer, 0u);
}

TEST_F(DeviceTargetsTest, ReleasingOneAliasKeepsTheSharedTexture)
{
    RenderSurfaceBase* color = Color();
    const TextureID alias = m_Device->AllocateTextureId();
    m_Device->AliasSurfaceObject(color, alias);
    const std::uint32_t name = FindTextureGLES(color->textureID)->name;
    ASSERT_NE(FindTextureGLES(alias), nullptr);
    EXPECT_EQ(FindTextureGLES(alias)->name, name);
    m_Device->DestroySurfaceObject(color);
    EXPECT_EQ(FindTextureGLES(color->textureID), nullptr);
    EXPECT_NE(FindTextureGLES(alias), nullptr);
    GL().glBindTexture(GL_TEXTURE_2D, name);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), GLint(name)); // still a texture
    GL().glBindTexture(GL_TEXTURE_2D, 0);
    DestroyTextureGLES(alias);
    GLuint glName = name;
    GL().glDeleteTextures(1, &glName);
}

TEST_F(DeviceTargetsTest, PlatformObjectsBecomeSurfacesAndTextureIds)
{
    CallLayerGLES& layer = m_Device->Api();
    NativeSurfaceDescGLES description;
    description.width = 32;
    description.height = 16;
    description.backBuffer = true;
    RenderSurfaceGLES* back = CreateBackBufferSurfaceGLES(*m_Device, true, description);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->flags, std::uint32_t(kSurfaceNoBackendObject));
    EXPECT_EQ(back->backBuffer, 1);
    EXPECT_EQ(back->width, 32);
    EXPECT_EQ(*back->referenceCount, 1);

    EXPECT_EQ(WrapNativeTextureGLES(*m_Device, nullptr, 0), 0u);
    GLuint platformTexture = GenTexture(layer);
    const TextureID wrapped = WrapNativeTextureGLES(*m_Device, nullptr, platformTexture);
    ASSERT_NE(wrapped, 0u);
    EXPECT_EQ(FindTextureGLES(wrapped)->name, platformTexture);

    description.backBuffer = false;
    description.samples = 1000;
    RenderSurfaceGLES* native = CreateSurfaceFromNativeFormatGLES(
        layer, *m_Device, nullptr, 1, kTexDim2D, wrapped, 0, GL_RGBA8, 0, description);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->formatRow, std::uint32_t(kGLFormatRGBA8));
    EXPECT_EQ(native->samples, GetGraphicsCaps().gles.maxSamples);
    EXPECT_EQ(FindTextureGLES(wrapped)->name, platformTexture);
    EXPECT_EQ(FindTextureGLES(wrapped)->width, 32);

    // The platform's texture stays the platform's: forget the id, then delete it by hand.
    DestroyTextureGLES(wrapped);
    GL().glDeleteTextures(1, &platformTexture);
    for (RenderSurfaceGLES* surface : {back, native})
    {
        delete surface->referenceCount;
        m_Device->FreeRenderSurfaceRecord(surface);
    }
}

TEST_F(DeviceTargetsTest, ASurfaceDestroyedUnderAnotherContextLeavesThatContextsFramebuffersLater)
{
    static GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
    auto second = GlContext::Create(*display, 3, m_Context.get());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->SetDrawable(m_Drawable.get()));
    ASSERT_TRUE(second->MakeCurrent());
    m_Device->SwitchToContext(second->Handle());
    ContextRecordGLES* secondRecord = m_Device->Contexts()->Current();
    ASSERT_NE(secondRecord, m_Device->Contexts()->Main());
    RenderSurfaceBase* color = Color();
    BindAndClear(color, kOrange);
    const std::size_t withTarget = secondRecord->framebuffers.Size();
    ASSERT_GT(withTarget, 0u);

    ASSERT_TRUE(m_Context->MakeCurrent());
    m_Device->SwitchToContext(m_Context->Handle());
    {
        ScopedLogCapture quiet;
        m_Device->DropRenderSurface(color);
    }
    m_Surfaces.back() = nullptr;
    EXPECT_TRUE(secondRecord->framebuffers.HasQueuedCleanup());
    EXPECT_EQ(secondRecord->framebuffers.Size(), withTarget);

    // The second context deletes the framebuffer when it is current again.
    ASSERT_TRUE(second->MakeCurrent());
    m_Device->SwitchToContext(second->Handle());
    EXPECT_FALSE(secondRecord->framebuffers.HasQueuedCleanup());
    EXPECT_LT(secondRecord->framebuffers.Size(), withTarget);
    ASSERT_TRUE(m_Context->MakeCurrent());
    m_Device->SwitchToContext(m_Context->Handle());
}

namespace
{
std::vector<RectInt> s_Viewports;
std::vector<RectInt> s_Scissors;
PFNGLVIEWPORTPROC s_Viewport = nullptr;
PFNGLSCISSORPROC s_Scissor = nullptr;
void GL_APIENTRY RecordedViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    s_Viewports.push_back({x, y, width, height});
    s_Viewport(x, y, width, height);
}
void GL_APIENTRY RecordedScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    s_Scissors.push_back({x, y, width, height});
    s_Scissor(x, y, width, height);
}

class TargetRectanglesTest : public DeviceTargetsTest
{
protected:
    void SetUp() override
    {
        DeviceTargetsTest::SetUp();
        if (HasFatalFailure())
            return;
        s_Viewports.clear();
        s_Scissors.clear();
        s_Viewport = GL().glViewport;
        s_Scissor = GL().glScissor;
        GL().glViewport = RecordedViewport;
        GL().glScissor = RecordedScissor;
    }

    void TearDown() override
    {
        if (m_Device)
        {
            GL().glViewport = s_Viewport;
            GL().glScissor = s_Scissor;
        }
        DeviceTargetsTest::TearDown();
    }
};
} // namespace

TEST_F(TargetRectanglesTest, ViewportAndScissorReachGLWithTheTargetAndOnlyWhenChanged)
{
    RenderSurfaceBase* color = Color();
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    m_Device->BindRenderTargets(setup);
    // A new target asks for all of itself; nothing is sent before it is bound.
    EXPECT_EQ(m_Device->GetViewportRect(), (RectInt{0, 0, kSide, kSide}));
    EXPECT_EQ(m_Device->GetScissorRect(), (RectInt{0, 0, kSide, kSide}));
    m_Device->SetViewportRect({1, 1, 4, 4});
    EXPECT_TRUE(s_Viewports.empty());
    EXPECT_TRUE(s_Scissors.empty());
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Device->ClearTarget(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ(s_Viewports, (std::vector<RectInt>{{1, 1, 4, 4}}));
    EXPECT_EQ(s_Scissors, (std::vector<RectInt>{{0, 0, kSide, kSide}}));

    // Bound: a repeat is not sent, a change at once.
    m_Device->SetViewportRect({1, 1, 4, 4});
    m_Device->SetScissorRectOn({0, 0, kSide, kSide});
    EXPECT_EQ(s_Viewports.size(), 1u);
    EXPECT_EQ(s_Scissors.size(), 1u);
    m_Device->SetViewportRect({0, 0, 2, 2});
    EXPECT_EQ(s_Viewports.back(), (RectInt{0, 0, 2, 2}));

    // After a state reset GL's rectangles are unknown: the next pass sends them again.
    m_Device->ResetCachedState();
    m_Device->ClearTarget(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ(s_Viewports, (std::vector<RectInt>{{1, 1, 4, 4}, {0, 0, 2, 2}, {0, 0, 2, 2}}));
    EXPECT_EQ(s_Scissors, (std::vector<RectInt>{{0, 0, kSide, kSide}, {0, 0, kSide, kSide}}));

    // The scissor GL received bounds a clear.
    m_Device->SetScissorRectOn({0, 0, 2, 2});
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->ClearTarget(kGfxClearColor, green, 1.0f, 0);
    m_Device->SetScissorOff();
    const std::vector<std::uint8_t> pixels = ReadSurface(color);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const bool inside = x < 2 && y < 2;
            const std::uint8_t* p = &pixels[std::size_t(y * kSide + x) * 4];
            EXPECT_EQ(p[0], inside ? 0 : 255) << x << ", " << y;
            EXPECT_EQ(p[1], inside ? 255 : 0) << x << ", " << y;
        }
}
