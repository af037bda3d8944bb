#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

// A screen of a fixed size for the pixel viewport.
class FixedScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    int width = 1000;
    int height = 500;
};

// The render manager's camera lists without a frame of its own.
class ListOnlyRenderManager final : public RenderManager
{
public:
    void RenderOffscreenCameras() override {}
    void RenderOnscreenCameras(int) override {}
    void NotifyCamerasNotRendered() override {}
    void UpdateForScreenSize() override {}
};

// Renderer classes and the camera class started, a 1000 x 500 screen and a render manager.
class CameraTest : public RendererSceneTest
{
protected:
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetRenderManager(&m_Manager);
    }
    void TearDown() override
    {
        RendererSceneTest::TearDown();
        SetRenderManager(nullptr);
        SetScreenManager(m_PreviousScreen);
        RenderManager::SetCurrentCamera(nullptr, nullptr);
    }
    void RegisterExtraClasses() override { RegisterCameraClass(); }

    Camera& MakeCamera(const char* name, const Vector3f& position, bool activate = true)
    {
        GameObject& gameObject = Make(name, position, "Camera", nullptr, nullptr, activate);
        return Get<Camera>(gameObject);
    }

    FixedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    ListOnlyRenderManager m_Manager;
};
