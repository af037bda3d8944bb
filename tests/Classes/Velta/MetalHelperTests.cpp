// The Metal display surfaces on the Metal back end over Mesa's software Vulkan driver: the
// textures they make, and frames that reach the layer through each frame's drawable.
#include "Classes/Velta/MetalHelper.h"

#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/Player/RenderBufferServices.h"
#include "tests/Classes/Velta/MetalShellFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
class MetalDisplaySurfaceTest : public MetalShellTest
{
protected:
    void SetUp() override
    {
        MetalShellTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Layer = new CAMetalLayer();
    }

    void TearDown() override
    {
        TearDownSurface();
        Release(m_Layer);
        MetalShellTest::TearDown();
    }

    // In the display connection's teardown order.
    void TearDownSurface()
    {
        if (!m_Surface)
            return;
        DestroySystemSurfaceMTL(m_Surface.get());
        DestroyTargetSurfaceMTL(m_Surface.get());
        DestroyDepthBufferMTL(m_Surface.get());
        DestroyEngineBuffersMTL(m_Surface.get());
        m_Surface.reset();
    }

    // A surface of `system` pixels square rendering at `target` square, built as a display
    // connection rebuilds it.
    VeltaDisplaySurfaceMTL& Build(std::uint32_t system, std::uint32_t target, int samples, bool srgb = false)
    {
        m_Surface = std::make_unique<VeltaDisplaySurfaceMTL>(m_Layer, CurrentMetalDevice());
        VeltaDisplaySurfaceMTL& surface = *m_Surface;
        surface.systemW = surface.systemH = system;
        surface.targetW = surface.targetH = target;
        surface.msaaSamples = samples;
        surface.srgb = srgb ? 1 : 0;
        surface.disableDepthAndStencil = 1;
        CreateSystemSurfaceMTL(&surface);
        CreateTargetSurfaceMTL(&surface);
        CreateDepthBufferMTL(&surface);
        CreateEngineBuffersMTL(&surface);
        return surface;
    }

    // One frame: the engine clears its colour handle to the colour, and the frame is presented.
    void RenderFrame(const float color[4])
    {
        VeltaDisplaySurfaceMTL& surface = *m_Surface;
        StartFrameRenderingMTL(&surface);
        ASSERT_NE(surface.drawable, nullptr);
        SetRenderTargetSurfaces(surface.engineColorBuffer, surface.engineDepthBuffer);
        m_Device->SetScissorRectOn({0, 0, static_cast<int>(surface.targetW), static_cast<int>(surface.targetH)});
        m_Device->ClearTarget(kGfxClearAll, color, 1.0f, 0);
        m_Device->SetScissorOff();
        PreparePresentMTL(&surface);
        PresentMTL(&surface);
        m_Device->SubmitAndWait();
        EndFrameRenderingMTL(&surface);
    }

    std::vector<std::uint8_t> Presented(int width, int height)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        if (!m_Device->ReadTexturePixels(m_Layer->PresentedTexture(), 0, 0, width, height, rgba.data()))
            rgba.clear();
        return rgba;
    }

    static MTLTexture* TextureOf(RenderSurfaceBase* handle)
    {
        return reinterpret_cast<RenderSurfaceMetal*>(handle)->texture;
    }

    CAMetalLayer* m_Layer = nullptr;
    std::unique_ptr<VeltaDisplaySurfaceMTL> m_Surface;
};

const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

} // namespace

TEST_F(MetalDisplaySurfaceTest, EachFrameRendersIntoItsOwnDrawableAndPresentsIt)
{
    // Same sizes, no multisampling: no target; the engine's colour handle follows the drawable.
    VeltaDisplaySurfaceMTL& surface = Build(kWidth, kWidth, 0);
    EXPECT_EQ(surface.targetColorRT, nullptr);
    EXPECT_EQ(surface.targetAAColorRT, nullptr);
    int frame = 0;
    for (const float* color : {kRed, kBlue})
    {
        SCOPED_TRACE(frame);
        StartFrameRenderingMTL(&surface);
        ASSERT_NE(surface.systemColorRB, nullptr);
        EXPECT_EQ(TextureOf(surface.engineColorBuffer), surface.systemColorRB);
        EXPECT_EQ(TextureOf(surface.systemColorBuffer), surface.systemColorRB);
        EndFrameRenderingMTL(&surface);
        EXPECT_EQ(surface.drawable, nullptr);
        EXPECT_EQ(surface.systemColorRB, nullptr);

        RenderFrame(color);
        EXPECT_EQ(m_Layer->PresentedCount(), static_cast<unsigned>(frame + 1));
        EXPECT_TRUE(AllPixels(Presented(kWidth, kHeight), color[0] * 255, 0, color[2] * 255));
        ++frame;
    }
}

TEST_F(MetalDisplaySurfaceTest, ASmallerRenderingIsCopiedIntoTheDrawableBeforePresenting)
{
    VeltaDisplaySurfaceMTL& surface = Build(kWidth, kWidth / 2, 0);
    ASSERT_NE(surface.targetColorRT, nullptr);
    EXPECT_STREQ(surface.targetColorRT->label(), "targetColorRT");
    EXPECT_EQ(TextureOf(surface.engineColorBuffer), surface.targetColorRT);
    RenderFrame(kBlue);
    EXPECT_EQ(TextureOf(surface.engineColorBuffer), surface.targetColorRT) << "frame start keeps the target";
    EXPECT_TRUE(AllPixels(Presented(kWidth / 2, kHeight / 2), 0, 0, 255));
}

TEST_F(MetalDisplaySurfaceTest, MultisampledRenderingResolvesIntoTheDrawable)
{
    VeltaDisplaySurfaceMTL& surface = Build(kWidth, kWidth, 4);
    ASSERT_NE(surface.targetAAColorRT, nullptr);
    EXPECT_STREQ(surface.targetAAColorRT->label(), "targetAAColorRT");
    EXPECT_EQ(surface.targetColorRT, nullptr);
    RenderFrame(kRed);
    EXPECT_TRUE(AllPixels(Presented(kWidth, kHeight), 255, 0, 0));
}

TEST_F(MetalDisplaySurfaceTest, TexturesFollowTheSettings)
{
    struct Case
    {
        const char* what;
        int samples;
        bool srgb;
        MTLPixelFormat colorFormat;
        NSUInteger textureSamples;
    };
    // Lavapipe samples 1 and 4 only: 2 is denied and becomes 4.
    const Case cases[] = {
        {"plain", 0, false, MTLPixelFormatBGRA8Unorm, 1},
        {"sRGB", 0, true, MTLPixelFormatBGRA8Unorm_sRGB, 1},
        {"4 samples", 4, false, MTLPixelFormatBGRA8Unorm, 4},
        {"denied 2 samples", 2, false, MTLPixelFormatBGRA8Unorm, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.samples == 2 && SupportsSampleCount(CurrentMetalDevice(), 2))
            continue;
        VeltaDisplaySurfaceMTL& surface = Build(kWidth, kWidth, c.samples, c.srgb);
        EXPECT_EQ(m_Layer->pixelFormat(), c.colorFormat);
        EXPECT_EQ(surface.colorFormat, static_cast<std::uint32_t>(c.colorFormat));
        EXPECT_FALSE(m_Layer->framebufferOnly);
        EXPECT_TRUE(m_Layer->drawsAsynchronously);
        // Depth and stencil are made although the surface asks to go without.
        ASSERT_NE(surface.depthRB, nullptr);
        ASSERT_NE(surface.stencilRB, nullptr);
        EXPECT_EQ(surface.depthRB->pixelFormat(), MTLPixelFormatDepth32Float);
        EXPECT_EQ(surface.stencilRB->pixelFormat(), MTLPixelFormatStencil8);
        EXPECT_EQ(surface.depthRB->sampleCount(), c.textureSamples);
        EXPECT_EQ(surface.stencilRB->sampleCount(), c.textureSamples);
        if (c.samples >= 2)
        {
            ASSERT_NE(surface.targetAAColorRT, nullptr);
            EXPECT_EQ(surface.targetAAColorRT->sampleCount(), c.textureSamples);
            EXPECT_EQ(surface.targetAAColorRT->pixelFormat(), c.colorFormat);
        }
        TearDownSurface();
    }
}

TEST(MetalSampleCounts, ADeviceThatCannotBeAskedTakesOneAndFour)
{
    EXPECT_TRUE(SupportsSampleCount(nullptr, 1));
    EXPECT_FALSE(SupportsSampleCount(nullptr, 2));
    EXPECT_TRUE(SupportsSampleCount(nullptr, 4));
    EXPECT_FALSE(SupportsSampleCount(nullptr, 8));
}
