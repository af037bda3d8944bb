#include "tests/Classes/Velta/GlesTestFixture.h"

#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/LowerResBlitTexture.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ScreenCapture.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Textures/TextureClassRegistration.h"

#include <png.h>

#include <cstdio>
#include <string>

#include <GLES2/gl2ext.h>

namespace
{
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

struct Layout
{
    const char* name;
    int api;
    int msaa;
    int renderW;
    int renderH;
    bool target;
    bool multisampled;
};

// The four ways the engine's rendering reaches the presentable buffer, on both APIs. The
// software rasteriser offers no multisampling extension on GL ES 2, so a request there makes
// a plain surface.
const Layout kLayouts[] = {
    {"SameSizeEs3", apiOpenGLES3, 0, -1, -1, false, false},
    {"SmallerEs3", apiOpenGLES3, 0, 32, 24, true, false},
    {"MultisampledEs3", apiOpenGLES3, 4, 0, 0, false, true},
    {"MultisampledSmallerEs3", apiOpenGLES3, 4, 16, 12, true, true},
    {"SameSizeEs2", apiOpenGLES2, 0, -1, -1, false, false},
    {"SmallerEs2", apiOpenGLES2, 0, 32, 24, true, false},
    {"MultisampleRequestEs2", apiOpenGLES2, 4, -1, -1, false, false},
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class GlesSurfaceLayoutTest : public GlesSurfaceTest, public ::testing::WithParamInterface<Layout>
{
};
} // namespace

TEST_P(GlesSurfaceLayoutTest, ClearedFrameReachesThePresentableBuffer)
{
    const Layout& layout = GetParam();
    DisplayConnection* main = StartMainDisplay(layout.api, 64, 48);
    main->RecreateSurface(Params(layout.msaa, layout.renderW, layout.renderH));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(HasSystemSurfaceGLES(surface));
    EXPECT_EQ(surface->systemW, 64u);
    EXPECT_EQ(surface->systemH, 48u);
    EXPECT_EQ(surface->targetW, layout.renderW > 0 ? static_cast<unsigned>(layout.renderW) : 64u);
    EXPECT_EQ(surface->targetFB != 0, layout.target);
    EXPECT_EQ(surface->msaaFB != 0, layout.multisampled);
    EXPECT_EQ(surface->systemColorBuffer != nullptr, layout.target || layout.multisampled);
    EXPECT_EQ(surface->systemDepthBuffer != nullptr, layout.target || layout.multisampled);
    EXPECT_EQ(surface->resolvedColorBuffer != nullptr, layout.target && layout.multisampled);
    ASSERT_NE(surface->engineColorBuffer, nullptr);
    EXPECT_EQ(surface->engineColorBuffer->width, static_cast<int>(surface->targetW));
    EXPECT_EQ(surface->engineColorBuffer->textureID != 0, layout.target || layout.multisampled);
    // Depth: the drawable's own for the presentable buffer, a renderbuffer for the others.
    EXPECT_EQ(surface->depthRB != 0, layout.target || layout.multisampled);
    EXPECT_EQ(surface->engineDepthBuffer->textureID != 0, surface->depthRB != 0);

    for (const Rgba& colour : {kRed, kGreen, kBlue})
    {
        ClearEngineBuffersGLES(surface, colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f,
                               1.0f);
        main->Present();
        ExpectCornersAre(surface, colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GlesSurfaceLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info)
                         { return std::string(info.param.name); });

TEST_F(GlesSurfaceTest, SmallerTargetIsStretchedOverThePresentableBuffer)
{
    // The screen manager's blit texture is a texture object: the object model and its class.
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterTextureClasses();
    RegisterLowerResBlitTextureClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeScreenManager();
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(0, 2, 1));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    // Left texel red, right texel blue, drawn at 2 x 1 and shown at 64 x 48.
    {
        GlesContextAutoRestore restore(surface->context.get());
        glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        const unsigned char texels[] = {255, 0, 0, 255, 0, 0, 255, 255};
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    main->Present();
    EXPECT_EQ(ReadSystemPixel(surface, 0, 24), kRed);
    EXPECT_EQ(ReadSystemPixel(surface, 63, 24), kBlue);
    LowerResBlitTexture* blit = GetScreenManagerPointer()->GetLowerResBlitTexture();
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->GetHideFlags(), 61u);
    EXPECT_EQ(blit->Width(), 2);
    EXPECT_EQ(blit->Height(), 1);
    EXPECT_FLOAT_EQ(blit->TexelSize().first, 0.5f);
    EXPECT_FLOAT_EQ(blit->TexelSize().second, 1.0f);
    // The blit texture's id reaches the surface's storage; the same object serves each present.
    const GlesTextureObject* bound = GlesLookupTextureId(blit->GetTexID());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->glName, surface->targetColorRT);
    main->Present();
    EXPECT_EQ(GetScreenManagerPointer()->GetLowerResBlitTexture(), blit);
    // Destroying it unbinds the id and leaves the surface's storage alone.
    const TextureID id = blit->GetTexID();
    DeleteObjectAndFree(blit);
    EXPECT_EQ(GlesLookupTextureId(id), nullptr);
    {
        GlesContextAutoRestore restore(surface->context.get());
        EXPECT_EQ(glIsTexture(surface->targetColorRT), GL_TRUE);
    }
    ReleaseScreenManager();
    CleanupObjectModel();
}

TEST_F(GlesSurfaceTest, AWaitingScreenshotIsTakenFromTheFrameBeforeItIsPresented)
{
    InitializeScreenManager();
    SetScreenSizeAndOrientation(64, 48, 1);
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(0, 64, 48));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    surface->allowScreenshot = 1;
    ClearEngineBuffersGLES(surface, 0.0f, 1.0f, 0.0f, 1.0f);
    const std::string path = testing::TempDir() + "velta-frame-capture.png";
    std::remove(path.c_str());
    RequestScreenCapture(path);
    EXPECT_TRUE(IsScreenshotPending());
    main->Present();
    EXPECT_FALSE(IsScreenshotPending());
    WaitForScreenShotWriter();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 48u);
    EXPECT_EQ((Rgba{pixels[0], pixels[1], pixels[2], pixels[3]}), kGreen);
    std::remove(path.c_str());
    ReleaseScreenManager();
}

TEST_F(GlesSurfaceTest, FrameResolvedIsToldOncePerPresentOffTheSurfacesContext)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(4, -1, -1));
    static int told = 0;
    static bool offContext = false;
    told = 0;
    SetFrameResolvedHandler(
        []
        {
            ++told;
            offContext = ShellCurrentGlesContext() != ShellMainDisplayGlesContext();
        });
    ShellSetGlesContext(nullptr);
    main->Present();
    main->Present();
    SetFrameResolvedHandler(nullptr);
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(offContext);
}

TEST_F(GlesSurfaceTest, SameParamsTwiceRebuildNothing)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(4, 32, 24));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    const GlDrawable* drawable = surface->drawable.get();
    const auto names = std::array{surface->targetFB, surface->targetColorRT, surface->msaaFB,
                                  surface->msaaColorRB, surface->depthRB};
    const RenderSurfaceBase* engineColor = surface->engineColorBuffer;
    const RenderSurfaceBase* system = surface->systemColorBuffer;
    main->RecreateSurface(Params(4, 32, 24));
    EXPECT_EQ(surface->drawable.get(), drawable);
    EXPECT_EQ((std::array{surface->targetFB, surface->targetColorRT, surface->msaaFB,
                          surface->msaaColorRB, surface->depthRB}),
              names);
    EXPECT_EQ(surface->engineColorBuffer, engineColor);
    EXPECT_EQ(surface->systemColorBuffer, system);
}

TEST_F(GlesSurfaceTest, DisabledDepthLeavesTheEngineDepthWithoutStorage)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    RenderingSurfaceParams params = Params(0, 32, 24);
    params.disableDepthAndStencil = 1;
    main->RecreateSurface(params);
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    EXPECT_EQ(surface->depthRB, 0u);
    EXPECT_EQ(surface->engineDepthBuffer->textureID, 0u);
    EXPECT_EQ(GlesSurfaceFormat(surface->engineDepthBuffer), kGlesSurfaceFormatNone);
    EXPECT_FALSE(surface->engineDepthBuffer->colorSurface);
    // Turning depth back on rebuilds the depth buffer only.
    const std::uint32_t target = surface->targetColorRT;
    params.disableDepthAndStencil = 0;
    main->RecreateSurface(params);
    EXPECT_NE(surface->depthRB, 0u);
    EXPECT_EQ(surface->targetColorRT, target);
    EXPECT_EQ(surface->depthFormat, static_cast<std::uint32_t>(GL_DEPTH24_STENCIL8));
}

TEST_F(GlesSurfaceTest, ResizeRebuildsThePresentableBufferAtTheNewSize)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(0, -1, -1));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    main->SetViewSize(48, 80);
    main->RecreateSurface(Params(0, -1, -1));
    EXPECT_EQ(surface->systemW, 48u);
    EXPECT_EQ(surface->systemH, 80u);
    EXPECT_EQ(surface->targetW, 48u);
    EXPECT_EQ(surface->drawable->Width(), 48);
    EXPECT_EQ(surface->drawable->Height(), 80);
    EXPECT_EQ(surface->engineColorBuffer->height, 80);
    EXPECT_EQ(main->ScreenHeight(), 80.0);
    ClearEngineBuffersGLES(surface, 0.0f, 1.0f, 0.0f, 1.0f);
    main->Present();
    ExpectCornersAre(surface, kGreen);
}

TEST_F(GlesSurfaceTest, RequestedResolutionAppliesAfterThePresentAndKeepsTheSettings)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    RenderingSurfaceParams params = Params(4, -1, -1);
    params.disableDepthAndStencil = 1;
    params.srgb = 1;
    main->RecreateSurface(params);
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    main->RequestRenderingResolution(16, 12);
    EXPECT_EQ(surface->targetW, 64u);
    ClearEngineBuffersGLES(surface, 1.0f, 0.0f, 0.0f, 1.0f);
    main->Present();
    // The frame was presented at the old size, then the surface was rebuilt.
    ExpectCornersAre(surface, kRed);
    EXPECT_FALSE(main->NeedsRecreateSurface());
    EXPECT_EQ(surface->targetW, 16u);
    EXPECT_EQ(surface->targetH, 12u);
    EXPECT_NE(surface->targetFB, 0u);
    EXPECT_EQ(surface->msaaSamples, 4);
    EXPECT_EQ(surface->srgb, 1);
    EXPECT_EQ(surface->disableDepthAndStencil, 1);
    ClearEngineBuffersGLES(surface, 0.0f, 0.0f, 1.0f, 1.0f);
    main->Present();
    ExpectCornersAre(surface, kBlue);
}

TEST_F(GlesSurfaceTest, TearDownReleasesEveryHandleAndTextureId)
{
    const std::size_t idsBefore = GlesTextureIdCount();
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(4, 32, 24));
    EXPECT_GT(GlesTextureIdCount(), idsBefore);
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    {
        GlesContextAutoRestore restore(surface->context.get());
        DestroySystemSurfaceGLES(surface);
        DestroyTargetSurfaceGLES(surface);
        DestroyDepthBufferGLES(surface);
        DestroyEngineBuffersGLES(surface);
        // Destroying twice is harmless.
        DestroyTargetSurfaceGLES(surface);
        DestroyEngineBuffersGLES(surface);
    }
    EXPECT_FALSE(HasSystemSurfaceGLES(surface));
    EXPECT_EQ(surface->targetFB | surface->targetColorRT | surface->msaaFB | surface->msaaColorRB |
                  surface->depthRB,
              0u);
    EXPECT_EQ(surface->engineColorBuffer, nullptr);
    EXPECT_EQ(surface->resolvedColorBuffer, nullptr);
    // The blit texture keeps its own id.
    EXPECT_LE(GlesTextureIdCount(), idsBefore + 1);
    // The surface can be built again after a full tear-down.
    main->RecreateSurface(Params(0, -1, -1));
    EXPECT_TRUE(HasSystemSurfaceGLES(surface));
    ClearEngineBuffersGLES(surface, 0.0f, 1.0f, 0.0f, 1.0f);
    main->Present();
    ExpectCornersAre(surface, kGreen);
}

TEST_F(GlesSurfaceTest, WithoutPackedDepthStencilTheDepthHasNoStencil)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES2, 64, 48);
    GlesCapabilities capabilities = GetGlesCapabilities();
    capabilities.packedDepthStencil = false;
    OverrideGlesCapabilities(capabilities);
    main->RecreateSurface(Params(0, 32, 24));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    ASSERT_NE(surface->depthRB, 0u);
    EXPECT_EQ(surface->depthFormat, static_cast<std::uint32_t>(GL_DEPTH_COMPONENT24_OES));
    GlesContextAutoRestore restore(surface->context.get());
    glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
    GLint depthType = 0;
    GLint stencilType = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencilType);
    EXPECT_EQ(depthType, GL_RENDERBUFFER);
    EXPECT_EQ(stencilType, GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(GlesSurfaceTest, CapabilitiesOfGlEs3AreAllOn)
{
    StartMainDisplay(apiOpenGLES3, 8, 8);
    const GlesCapabilities& capabilities = GetGlesCapabilities();
    EXPECT_TRUE(capabilities.discard);
    EXPECT_TRUE(capabilities.multisampling);
    EXPECT_TRUE(capabilities.packedDepthStencil);
}

TEST_F(GlesSurfaceTest, AutoRestoreSwitchesOnlyWhenTheContextDiffersAndTellsTheEngine)
{
    StartMainDisplay(apiOpenGLES3, 8, 8);
    static std::vector<GlContext*> told;
    told.clear();
    SetGlesContextNotifier([](GlContext* context) { told.push_back(context); });
    std::shared_ptr<GlContext> other = CreateSharedGlesContext(ShellGlesContext(), apiOpenGLES2);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->ApiVersion(), apiOpenGLES3);
    ShellSetGlesContext(ShellGlesContext());
    {
        GlesContextAutoRestore restore(other.get());
        EXPECT_EQ(ShellCurrentGlesContext(), other.get());
        GlesContextAutoRestore same(other.get());
    }
    EXPECT_EQ(ShellCurrentGlesContext(), ShellGlesContext());
    EXPECT_EQ(told, (std::vector<GlContext*>{other.get(), ShellGlesContext()}));
    VeltaDisplaySurfaceGLES metal;
    metal.api = apiMetal;
    metal.context = other;
    {
        GlesContextAutoRestore nothing(&metal);
        EXPECT_EQ(ShellCurrentGlesContext(), ShellGlesContext());
    }
    SetGlesContextNotifier(nullptr);
    ShellSetGlesContext(nullptr);
    EXPECT_EQ(ShellCurrentGlesContext(), nullptr);
}

using GlesSurfaceDeathTest = GlesSurfaceTest;

TEST_F(GlesSurfaceDeathTest, ProbeWithoutAGlesApiStops)
{
    EXPECT_DEATH(InitRenderingGLES(), "api == apiOpenGLES2 \\|\\| api == apiOpenGLES3");
}

TEST_F(GlesSurfaceDeathTest, TargetWithoutSystemHandlesStopsAtPresent)
{
    DisplayConnection* main = StartMainDisplay(apiOpenGLES3, 64, 48);
    main->RecreateSurface(Params(0, 32, 24));
    VeltaDisplaySurfaceGLES* surface = main->SurfaceGLES();
    DestroySurface(surface->systemDepthBuffer);
    surface->systemDepthBuffer = nullptr;
    EXPECT_DEATH(PreparePresentGLES(surface),
                 "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
}
