// The Metal back end's frames on the main display's Metal surfaces, over Mesa's software Vulkan
// driver, with the back end itself and behind the threaded client: the back end draws its back
// buffer into the display surface, and the shell's frame start and present (which the back end
// calls on its own thread) take and present the layer's drawables.
#include "Classes/Velta/DisplayManager.h"
#include "Classes/Velta/MetalHelper.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/MetalDisplayServices.h"
#include "Runtime/Player/RenderBufferServicesMetal.h"
#include "tests/Classes/Velta/MetalShellFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kSize = 32;

class MetalDisplayConnectionTest : public ::testing::TestWithParam<std::uint32_t>
{
protected:
    void SetUp() override
    {
        PinSoftwareVulkanDriver();
        {
            ScopedLogCapture quiet;
            m_Device = CreateGfxDevice(kGfxRendererMetal, GetParam());
        }
        ASSERT_NE(m_Device, nullptr) << "no Vulkan device for the Metal layer";
        SetGfxDevice(m_Device);
        ResetRenderingApiSelection();
        ASSERT_TRUE(SelectMetalRenderingApi());
        InitRenderingMTL();
        auto screen = std::make_shared<DisplayScreen>();
        screen->pixelWidth = kSize;
        screen->pixelHeight = kSize;
        SetPlatformScreens({screen});
        DisplayManager::Initialize();
        InstallMetalShellServices();
    }

    void TearDown() override
    {
        if (DisplayManager::HasInstance())
            DisplayManager::DestroyInstance();
        SetMetalDisplayServices(MetalDisplayServices());
        SetPlatformScreens({});
        ResetRenderingApiSelection();
        SetGfxDevice(nullptr);
        delete m_Device;
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        TextureIdMap::Uninitialize();
    }

    static DisplayConnection* StartMainDisplay(int samples, int renderSize)
    {
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        main->CreateWithWindow(nullptr, kSize, kSize, 1.0f);
        main->InitRendering();
        RenderingSurfaceParams params;
        params.msaaSampleCount = samples;
        params.renderW = params.renderH = renderSize;
        main->RecreateSurface(params);
        return main;
    }

    // One engine frame: the back buffer is cleared and presented, and the work has run.
    void RunFrame(const float color[4])
    {
        m_Device->OpenFrame();
        m_Device->ClearTarget(kGfxClearAll, color, 1.0f, 0);
        m_Device->CloseFrame();
        m_Device->PresentBackBuffer();
        // Waits for the render thread, behind the client.
        CurrentMetalBackEnd()->SubmitAndWait();
    }

    static std::vector<std::uint8_t> Presented(CAMetalLayer* layer, int size)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
        if (!CurrentMetalBackEnd()->ReadTexturePixels(layer->PresentedTexture(), 0, 0, size, size, rgba.data()))
            rgba.clear();
        return rgba;
    }

    GfxDevice* m_Device = nullptr;
};

const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
} // namespace

TEST_P(MetalDisplayConnectionTest, TheBackEndsFramesArePresentedThroughTheDisplaysDrawables)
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
        {"rendering into the drawable", 0, -1, kSize},
        {"4 samples resolved into the drawable", 4, -1, kSize},
        {"a smaller rendering copied into the drawable", 0, kSize / 2, kSize / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DisplayConnection* main = StartMainDisplay(c.samples, c.renderSize);
        VeltaDisplaySurfaceMTL* surface = main->SurfaceMTL();
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(main->SurfaceGLES(), nullptr);
        CAMetalLayer* layer = surface->layer;
        int frame = 0;
        for (const float* color : {kRed, kBlue})
        {
            SCOPED_TRACE(frame++);
            RunFrame(color);
            EXPECT_EQ(surface->drawable, nullptr) << "the present lets the drawable go";
            EXPECT_EQ(layer->PresentedCount(), static_cast<unsigned>(frame));
            EXPECT_TRUE(AllPixels(Presented(layer, c.covered), color[0] * 255, 0, color[2] * 255));
        }
        EXPECT_EQ(CurrentMetalBackEnd()->DisplayLayer()->PresentedCount(), 0u)
            << "the back end's own layer stays unused";
        DisplayManager::DestroyInstance();
        DisplayManager::Initialize();
    }
}

TEST_P(MetalDisplayConnectionTest, ARequestedRenderingSizeIsAppliedBeforeTheNextFrame)
{
    DisplayConnection* main = StartMainDisplay(0, -1);
    main->RequestRenderingResolution(kSize / 2, kSize / 2);
    RunFrame(kBlue);
    VeltaDisplaySurfaceMTL* surface = main->SurfaceMTL();
    EXPECT_EQ(surface->targetW, static_cast<std::uint32_t>(kSize)) << "the present leaves the surface as it is";
    main->ApplyRequestedResolution();
    EXPECT_EQ(surface->targetW, static_cast<std::uint32_t>(kSize / 2));
    ASSERT_NE(surface->targetColorRT, nullptr);
    RunFrame(kRed);
    EXPECT_TRUE(AllPixels(Presented(surface->layer, kSize / 2), 255, 0, 0));
}

TEST_P(MetalDisplayConnectionTest, WithoutADisplaySurfaceTheBackEndPresentsItsOwnLayer)
{
    CurrentMetalBackEnd()->SetBackBufferSize(kSize, kSize);
    RunFrame(kRed);
    CAMetalLayer* own = CurrentMetalBackEnd()->DisplayLayer();
    EXPECT_EQ(own->PresentedCount(), 1u);
    EXPECT_TRUE(AllPixels(Presented(own, kSize), 255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Devices, MetalDisplayConnectionTest,
                         ::testing::Values(kGfxCreateDirect, kGfxCreateThreaded),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info)
                         { return info.param == kGfxCreateDirect ? "BackEndItself" : "BehindTheThreadedClient"; });
