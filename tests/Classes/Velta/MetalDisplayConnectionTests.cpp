// The Metal back end's frames on the main display's Metal surfaces, over Mesa's software Vulkan
// driver: the back end draws its back buffer into the display surface, and the shell's frame
// start and present (called by the back end) take and present the layer's drawables.
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/MetalHelper.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/metal/MetalDisplayServices.h"
#include "tests/Classes/Velta/MetalShellFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
class MetalDisplayConnectionTest : public MetalShellTest
{
protected:
    void SetUp() override
    {
        MetalShellTest::SetUp();
        if (HasFatalFailure())
            return;
        auto screen = std::make_shared<DisplayScreen>();
        screen->pixelWidth = kWidth;
        screen->pixelHeight = kHeight;
        SetPlatformScreens({screen});
        DisplayManager::Initialize();
        InstallMetalShellServices();
    }

    void TearDown() override
    {
        SetMetalDisplayServices(MetalDisplayServices());
        if (DisplayManager::HasInstance())
            DisplayManager::DestroyInstance();
        SetPlatformScreens({});
        MetalShellTest::TearDown();
    }

    DisplayConnection* StartMainDisplay(int samples, int renderSize)
    {
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        main->CreateWithWindow(nullptr, kWidth, kHeight, 1.0f);
        main->InitRendering();
        RenderingSurfaceParams params;
        params.msaaSampleCount = samples;
        params.renderW = params.renderH = renderSize;
        main->RecreateSurface(params);
        return main;
    }

    // One engine frame on the back end: the back buffer is cleared and presented.
    void RunFrame(const float color[4])
    {
        m_Device->OpenFrame();
        m_Device->ClearTarget(kGfxClearAll, color, 1.0f, 0);
        m_Device->CloseFrame();
        m_Device->PresentBackBuffer();
        m_Device->SubmitAndWait();
    }

    std::vector<std::uint8_t> Presented(CAMetalLayer* layer, int size)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
        if (!m_Device->ReadTexturePixels(layer->PresentedTexture(), 0, 0, size, size, rgba.data()))
            rgba.clear();
        return rgba;
    }
};

const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
} // namespace

TEST_F(MetalDisplayConnectionTest, TheBackEndsFramesArePresentedThroughTheDisplaysDrawables)
{
    struct Case
    {
        const char* what;
        int samples;
        int renderSize;
        // The presented region the rendering covers.
        int covered;
    };
    const Case cases[] = {
        {"rendering into the drawable", 0, -1, kWidth},
        {"4 samples resolved into the drawable", 4, -1, kWidth},
        {"a smaller rendering copied into the drawable", 0, kWidth / 2, kWidth / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DisplayConnection* main = StartMainDisplay(c.samples, c.renderSize);
        VeltaDisplaySurfaceMTL* surface = main->SurfaceMTL();
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(main->SurfaceGLES(), nullptr);
        CAMetalLayer* layer = surface->layer;
        const unsigned presentedBefore = layer->PresentedCount();
        int frame = 0;
        for (const float* color : {kRed, kBlue})
        {
            SCOPED_TRACE(frame++);
            RunFrame(color);
            EXPECT_EQ(surface->drawable, nullptr) << "the present lets the drawable go";
            EXPECT_EQ(layer->PresentedCount(), presentedBefore + static_cast<unsigned>(frame));
            EXPECT_TRUE(AllPixels(Presented(layer, c.covered), color[0] * 255, 0, color[2] * 255));
        }
        EXPECT_EQ(m_Device->DisplayLayer()->PresentedCount(), 0u) << "the back end's own layer stays unused";
        DisplayManager::DestroyInstance();
        DisplayManager::Initialize();
    }
}

TEST_F(MetalDisplayConnectionTest, WithoutADisplaySurfaceTheBackEndPresentsItsOwnLayer)
{
    RunFrame(kRed);
    EXPECT_EQ(m_Device->DisplayLayer()->PresentedCount(), 1u);
    EXPECT_TRUE(AllPixels(Presented(m_Device->DisplayLayer(), kWidth), 255, 0, 0));
}
