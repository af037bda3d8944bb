#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/RenderTextureIdMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <thread>
#include <vector>

namespace
{
// Keeps the launch arguments alive while the engine reads them.
class LaunchArguments
{
public:
    explicit LaunchArguments(std::vector<const char*> arguments) : m_Arguments(std::move(arguments))
    {
        m_Arguments.insert(m_Arguments.begin(), "velta-tests");
        InitCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    ~LaunchArguments() { InitCommandLine(0, nullptr); }

private:
    std::vector<const char*> m_Arguments;
};

class GfxDeviceSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxThreadingOverride(kGfxThreadingAutomatic);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        SetShellRenderingApi(0);
        SetGfxInitedCallback(nullptr);
        m_SavedFrameStep = PlayerLoopSlotTable[kGfxDeviceFrameStepSlot];
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        SetGfxDevice(nullptr);
        SetGfxThreadingOverride(kGfxThreadingAutomatic);
        SetShellRenderingApi(0);
        SetGfxInitedCallback(nullptr);
        PlayerLoopSlotTable[kGfxDeviceFrameStepSlot] = m_SavedFrameStep;
    }

    PlayerLoopFunction m_SavedFrameStep = nullptr;
};

TEST(GfxDeviceRenderer, RenderingApisMapToRenderers)
{
    EXPECT_EQ(RendererForRenderingApi(2), kGfxRendererOpenGLES20);
    EXPECT_EQ(RendererForRenderingApi(3), kGfxRendererOpenGLES3x);
    EXPECT_EQ(RendererForRenderingApi(4), kGfxRendererMetal);
    for (int api : {0, 1, 5, -1})
        EXPECT_EQ(RendererForRenderingApi(api), kGfxRendererNull) << api;
}

TEST(GfxDeviceRenderer, OnlyMaskedRenderersMayRunBehindTheClient)
{
    std::vector<int> allowed;
    for (int id = -2; id <= 40; ++id)
        if (RendererSupportsThreadedClient(static_cast<GfxDeviceRenderer>(id)))
            allowed.push_back(id);
    EXPECT_EQ(allowed, (std::vector<int>{1, 2, 12, 13, 14, 16, 20, 21, 22}));
}

TEST(GfxDeviceThreading, TheDecisionFollowsOverrideProcessorsAndTheRun)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int processors;
        bool interactive;
        GfxThreadingOverride threadingOverride;
        std::uint32_t flags;
    };
    const std::uint32_t threaded = kGfxCreateThreaded;
    const std::uint32_t direct = kGfxCreateDirect;
    const Case cases[] = {
        {kGfxRendererMetal, 6, true, kGfxThreadingAutomatic, threaded},
        {kGfxRendererMetal, 1, true, kGfxThreadingAutomatic, 0},
        {kGfxRendererMetal, 6, false, kGfxThreadingAutomatic, 0},
        {kGfxRendererMetal, 6, true, kGfxThreadingForceNonThreadedClient, 0},
        {kGfxRendererMetal, 1, true, kGfxThreadingForceThreaded, threaded},
        {kGfxRendererMetal, 6, true, kGfxThreadingForceDirect, threaded | direct},
        {kGfxRendererOpenGLES3x, 6, true, kGfxThreadingForceThreaded, threaded | direct},
        {kGfxRendererOpenGLES20, 1, true, kGfxThreadingAutomatic, direct},
        {kGfxRendererNull, 4, true, kGfxThreadingAutomatic, threaded | direct},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.renderer << " cores " << c.processors << " override "
                                        << c.threadingOverride);
        EXPECT_EQ(
            DecideGfxCreationFlags(c.renderer, c.processors, c.interactive, c.threadingOverride),
            c.flags);
    }
}

TEST_F(GfxDeviceSetupTest, TheFirstThreadingOptionPresentWins)
{
    struct Case
    {
        std::vector<const char*> arguments;
        GfxThreadingOverride expected;
    };
    const Case cases[] = {
        {{"-force-gfx-st"}, kGfxThreadingForceNonThreadedClient},
        {{"-force-gfx-mt"}, kGfxThreadingForceThreaded},
        {{"-force-gfx-mt", "-force-gfx-direct"}, kGfxThreadingForceDirect},
        {{"-batchmode"}, kGfxThreadingAutomatic},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.front());
        SetGfxThreadingOverride(kGfxThreadingAutomatic);
        LaunchArguments arguments(c.arguments);
        ReadGfxThreadingOptions();
        EXPECT_EQ(GetGfxThreadingOverride(), c.expected);
    }
}

class TestPlayerSettings : public PlayerSettings
{
public:
    TestPlayerSettings() : PlayerSettings(kMemDefault, kCreateObjectDefault) {}
    ~TestPlayerSettings() override = default;
};

TEST_F(GfxDeviceSetupTest, TheGraphicsJobsOptionSetsThePlayerSettings)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool jobs;
        int mode;
    };
    const Case cases[] = {
        {{"-force-gfx-jobs", "native"}, true, 0},    {{"-force-gfx-jobs", "legacy"}, true, 1},
        {{"-force-gfx-jobs", "off"}, false, 7},      {{"-force-gfx-jobs", "-batchmode"}, true, 7},
        {{"-force-gfx-jobs", "sometimes"}, true, 7}, {{"-batchmode"}, false, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0]);
        TestPlayerSettings settings;
        settings.graphicsJobs = false;
        settings.graphicsJobMode = 7;
        SetManagerInSlot(kPlayerSettingsSlot, &settings);
        {
            LaunchArguments arguments(c.arguments);
            ASSERT_NE(InitializeGraphicsDevice(0), nullptr);
        }
        DestroyGfxDevice();
        SetManagerInSlot(kPlayerSettingsSlot, nullptr);
        EXPECT_EQ(settings.graphicsJobs, c.jobs);
        EXPECT_EQ(settings.graphicsJobMode, c.mode);
    }
}

int g_InitedCalls = 0;

TEST_F(GfxDeviceSetupTest, NoGraphicsGivesTheNullDeviceMadeCurrentWithItsTables)
{
    g_InitedCalls = 0;
    SetGfxInitedCallback([] { ++g_InitedCalls; });
    GfxDevice* device = InitializeGraphicsDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererNull);
    EXPECT_EQ(GetGfxDevicePointer(), device);
    EXPECT_EQ(&GetUnderlyingGfxDevice(), device);
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
    EXPECT_TRUE(TextureIdMap::IsInitialized());
    EXPECT_TRUE(RenderTextureIdMap::IsInitialized());
    EXPECT_EQ(PlayerLoopSlotTable[kGfxDeviceFrameStepSlot], &GfxDeviceFrameStep);
    EXPECT_TRUE(device->ActiveSurfaceIsBackBuffer());
    EXPECT_EQ(g_InitedCalls, 1);

    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    EXPECT_FALSE(RenderTextureIdMap::IsInitialized());
    EXPECT_EQ(PlayerLoopSlotTable[kGfxDeviceFrameStepSlot], nullptr);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDeviceCreated());
}

TEST_F(GfxDeviceSetupTest, ADetachedDeviceIsNotMadeCurrent)
{
    GfxDevice* device = InitializeGraphicsDevice(kGfxCreateDetached);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    delete device;
}

TEST_F(GfxDeviceSetupTest, AnApiWithoutBackEndFailsAndChangesNothing)
{
    // Without a context (GL ES) or a Vulkan driver (Metal) the back ends cannot start.
    const char* const drivers = std::getenv("VK_ICD_FILENAMES");
    const std::string savedDrivers = drivers != nullptr ? drivers : "";
    setenv("VK_ICD_FILENAMES", "/nonexistent/vulkan-driver.json", 1);
    for (int api : {2, 3, 4})
    {
        SCOPED_TRACE(api);
        g_InitedCalls = 0;
        SetGfxInitedCallback([] { ++g_InitedCalls; });
        SetShellRenderingApi(api);
        ScopedLogCapture capture;
        EXPECT_EQ(InitializeGraphicsDevice(0), nullptr);
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_FALSE(IsGfxDeviceCreated());
        EXPECT_FALSE(TextureIdMap::IsInitialized());
        EXPECT_EQ(g_InitedCalls, 0);
        EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
    }
    if (drivers != nullptr)
        setenv("VK_ICD_FILENAMES", savedDrivers.c_str(), 1);
    else
        unsetenv("VK_ICD_FILENAMES");
}

TEST_F(GfxDeviceSetupTest, ADirectDeviceCountsAsTheRenderThreadOnEveryThread)
{
    ASSERT_NE(InitializeGraphicsDevice(0), nullptr);
    EXPECT_TRUE(IsRenderThreadOrUnthreaded());
    bool onOtherThread = false;
    std::thread([&] { onOtherThread = IsRenderThreadOrUnthreaded(); }).join();
    EXPECT_TRUE(onOtherThread);
}

TEST_F(GfxDeviceSetupTest, TheRenderThreadIsWhoeverTookTheBackEnd)
{
    GfxDeviceNull* backend = new GfxDeviceNull();
    std::thread([&] { SetRenderThreadDevice(backend); }).join();
    EXPECT_EQ(GetUnderlyingGfxDevicePointer(), backend);
    EXPECT_FALSE(IsRenderThreadOrUnthreaded());
    SetRenderThreadId();
    EXPECT_TRUE(IsRenderThreadOrUnthreaded());
    DestroyRenderThreadDevice();
    EXPECT_EQ(GetUnderlyingGfxDevicePointer(), nullptr);
    DestroyRenderThreadDevice();
}

// A device whose worker is not ready, so that the frame step does its work.
class BusyWorkerDevice : public GfxDeviceNull
{
public:
    bool WorkerReadyForFrame() const override { return ready; }
    void AdvanceDynamicVBO(std::uint32_t frame) override { advanced.push_back(frame); }
    bool ready = false;
    std::vector<std::uint32_t> advanced;
};

TEST_F(GfxDeviceSetupTest, TheFrameStepAdvancesTheStreamingBufferOnlyForABusyWorker)
{
    BusyWorkerDevice device;
    SetGfxDevice(&device);
    device.ready = true;
    GfxDeviceFrameStep();
    EXPECT_TRUE(device.advanced.empty());
    device.ready = false;
    device.GetDeferredJobFences().PushBack(JobFence());
    GfxDeviceFrameStep();
    GfxDeviceFrameStep();
    ASSERT_EQ(device.advanced.size(), 2u);
    EXPECT_EQ(device.advanced[1], device.advanced[0] + 1);
    EXPECT_TRUE(device.GetDeferredJobFences().empty());
    SetGfxDevice(nullptr);
    GfxDeviceFrameStep();
}
} // namespace
