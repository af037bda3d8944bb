#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/CameraRenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct RenderLog
{
    std::vector<std::string> names;
    // Disabled by the first camera's render, when set.
    Camera* disableAfterFirst = nullptr;
};

void RecordRender(Camera& camera, void* user)
{
    auto& log = *static_cast<RenderLog*>(user);
    log.names.push_back(camera.GetName());
    if (log.disableAfterFirst != nullptr && log.names.size() == 1)
        log.disableAfterFirst->SetEnabled(false);
}

class CameraRenderManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        SetRenderManager(&m_Frame);
    }
    void TearDown() override
    {
        SetRenderManager(nullptr);
        SetGfxDevice(nullptr);
        CameraTest::TearDown();
    }

    Camera& Logged(const char* name, float depth, int display = 0)
    {
        Camera& camera = MakeCamera(name, Vector3f(0, 0, -10), false);
        camera.SetDepth(depth);
        camera.SetTargetDisplay(display);
        camera.AddRenderEventCallback(RecordRender, &m_Log, kCameraEventAfterEverything);
        camera.GetGameObject()->Activate();
        return camera;
    }

    GfxDeviceNull m_Device;
    CameraRenderManager m_Frame;
    RenderLog m_Log;
};
} // namespace

TEST_F(CameraRenderManagerTest, OnscreenCamerasRenderByDepthOnTheirDisplay)
{
    Logged("front", 5);
    Logged("back", -1);
    Logged("other display", 0, 1);
    Logged("middle", 2);
    m_Frame.RenderOnscreenCameras(0);
    EXPECT_EQ(m_Log.names, (std::vector<std::string>{"back", "middle", "front"}));
    EXPECT_EQ(RenderManager::GetCurrentCamera(), nullptr);
    EXPECT_EQ(RenderManager::GetCurrentStackState(), nullptr);

    m_Log.names.clear();
    m_Frame.RenderOnscreenCameras(1);
    EXPECT_EQ(m_Log.names, (std::vector<std::string>{"other display"}));
    EXPECT_EQ(m_Frame.GetRenderedCameraCount(), 4u);
}

TEST_F(CameraRenderManagerTest, CameraDisabledByAnEarlierRenderIsSkipped)
{
    Logged("first", 0);
    Camera& second = Logged("second", 1);
    m_Log.disableAfterFirst = &second;
    m_Frame.RenderOnscreenCameras(0);
    EXPECT_EQ(m_Log.names, (std::vector<std::string>{"first"}));
}

TEST_F(CameraRenderManagerTest, ScreenSizeChangeRecomputesImplicitAspectsOnly)
{
    Camera& implicit = Logged("implicit", 0);
    Camera& fixed = Logged("fixed", 1);
    fixed.SetAspect(3.0f);
    m_Screen.width = 400;
    m_Screen.height = 400;
    m_Frame.UpdateForScreenSize();
    EXPECT_FLOAT_EQ(implicit.GetAspect(), 1.0f);
    EXPECT_FLOAT_EQ(fixed.GetAspect(), 3.0f);
}
