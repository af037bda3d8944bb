#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Graphics.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <vector>

// The Camera script class over an engine camera: projection values and conversions, and the
// three callback chains the engine fires around each camera's render.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptCamera = VeltaEngine::Camera;
using VeltaEngine::Rect;
using VeltaEngine::Vector3;

class SizedScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 800; }
    int GetHeight() const override { return 400; }
};

class NoFrameRenderManager final : public RenderManager
{
public:
    void RenderOffscreenCameras() override {}
    void RenderOnscreenCameras(int) override {}
    void NotifyCamerasNotRendered() override {}
    void UpdateForScreenSize() override {}
};

class CameraScriptTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        if (GetGfxDevicePointer() == nullptr)
        {
            SetGfxDevice(&m_Device);
            m_OwnsDevice = true;
        }
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetRenderManager(&m_RenderManager);
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        ScriptCamera::PreCullCallbacks = nullptr;
        ScriptCamera::PreRenderCallbacks = nullptr;
        ScriptCamera::PostRenderCallbacks = nullptr;
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        ScriptingBridgeTest::TearDown();
        GetMessageHandlerRegistry().Clear();
        SetRenderManager(nullptr);
        SetScreenManager(m_PreviousScreen);
        RenderManager::SetCurrentCamera(nullptr, nullptr);
        if (m_OwnsDevice)
            SetGfxDevice(nullptr);
    }
    void RegisterFixtureClasses() override
    {
        RegisterMeshClasses();
        RegisterCameraClass();
        RegisterRendererClasses();
    }

    Camera& MakeCamera(const char* name)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "Camera", nullptr);
        m_GameObjects.push_back(gameObject);
        return *gameObject->QueryComponent<Camera>();
    }
    static Ref<ScriptCamera> Script(Camera& camera)
    {
        return Ref<ScriptCamera>(static_cast<ScriptCamera*>(GetOrCreateManagedWrapper(&camera)));
    }

    GfxDeviceNull m_Device;
    bool m_OwnsDevice = false;
    SizedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    NoFrameRenderManager m_RenderManager;
    std::vector<GameObject*> m_GameObjects;
};

// The order in which the callbacks below ran, with the camera each one got.
std::vector<std::string> g_Calls;

void RecordFirst(Ref<ScriptCamera> camera)
{
    g_Calls.push_back("first:" + std::to_string(camera->GetInstanceID()));
}

void RecordSecond(Ref<ScriptCamera> camera)
{
    g_Calls.push_back("second:" + std::to_string(camera->GetInstanceID()));
}

void Throw(Ref<ScriptCamera>)
{
    g_Calls.push_back("throws");
    Quenix::Throw<System::InvalidOperationException>("from a camera callback"_qs);
}

TEST_F(CameraScriptTest, TheEngineFiresEachChainInTheOrderItWasCombined)
{
    Camera& camera = MakeCamera("Main");
    g_Calls.clear();
    // No subscriber: nothing runs and nothing is logged.
    FireCameraScriptEvent(camera, CameraScriptEvent::kPostRender);
    EXPECT_TRUE(ExceptionEntries().empty());

    ScriptCamera::PostRenderCallbacks = ScriptCamera::RenderEventCallback::Bind<&RecordFirst>() +
                                        ScriptCamera::RenderEventCallback::Bind<&RecordSecond>();
    ScriptCamera::PreCullCallbacks = ScriptCamera::RenderEventCallback::Bind<&RecordSecond>();
    FireCameraScriptEvent(camera, CameraScriptEvent::kPreCull);
    FireCameraScriptEvent(camera, CameraScriptEvent::kPreRender);
    FireCameraScriptEvent(camera, CameraScriptEvent::kPostRender);
    const std::string id = std::to_string(camera.GetInstanceID());
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"second:" + id, "first:" + id, "second:" + id}));

    // A callback that throws is reported with the camera's id, and the ones after it do not run.
    g_Calls.clear();
    ScriptCamera::PreRenderCallbacks = ScriptCamera::RenderEventCallback::Bind<&Throw>() +
                                       ScriptCamera::RenderEventCallback::Bind<&RecordFirst>();
    FireCameraScriptEvent(camera, CameraScriptEvent::kPreRender);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"throws"}));
    const std::vector<LoggedEntry> entries = ExceptionEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].text.find("from a camera callback"), std::string::npos);
    EXPECT_EQ(entries[0].instanceId, camera.GetInstanceID());
}

TEST_F(CameraScriptTest, ProjectionValuesAndPointConversions)
{
    Ref<ScriptCamera> camera = Script(MakeCamera("Main"));
    const Rect whole = camera->get_rect();
    EXPECT_EQ(whole.get_width(), 1.0f);
    EXPECT_EQ(whole.get_height(), 1.0f);
    camera->set_rect(Rect(-0.5f, 0, 2, 0.5f));
    EXPECT_EQ(camera->get_rect().get_x(), -0.5f);
    EXPECT_EQ(camera->get_rect().get_width(), 2.0f);
    // The pixel rect is clipped to the screen.
    EXPECT_EQ(camera->get_pixelRect().get_x(), 0.0f);
    EXPECT_EQ(camera->get_pixelRect().get_width(), 800.0f);
    EXPECT_EQ(camera->get_pixelRect().get_height(), 200.0f);
    camera->set_rect(Rect(0, 0, 1, 1));

    camera->set_fieldOfView(90.0f);
    camera->set_nearClipPlane(0.5f);
    EXPECT_EQ(camera->get_fieldOfView(), 90.0f);
    EXPECT_FLOAT_EQ(camera->get_aspect(), 2.0f);
    // A point in front of the camera lands on the screen's centre, and comes back.
    const Vector3 centre = camera->WorldToScreenPoint(Vector3(0, 0, 10));
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 200.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
    const Vector3 back = camera->ScreenToWorldPoint(Vector3(600, 200, 10));
    EXPECT_NEAR(back.x, 10.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToViewportPoint(back).x, 0.75f, 1e-4f);
    const VeltaEngine::Ray ray = camera->ScreenPointToRay(Vector3(400, 200, 0));
    EXPECT_NEAR(ray.get_direction().z, 1.0f, 1e-4f);

    camera->set_orthographic(true);
    camera->set_orthographicSize(3.0f);
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_EQ(camera->get_orthographicSize(), 3.0f);
    camera->set_clearFlags(VeltaEngine::CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->get_clearFlags(), VeltaEngine::CameraClearFlags::SolidColor);
}

TEST_F(CameraScriptTest, TheMainCameraAndADestroyedOne)
{
    Camera& native = MakeCamera("Main");
    native.GetGameObject()->SetTagId(5); // "MainCamera"
    Ref<ScriptCamera> main = ScriptCamera::get_main();
    ASSERT_TRUE(main);
    EXPECT_EQ(ManagedObjectNativePointer(main.Get()), &native);
    EXPECT_EQ(ScriptCamera::get_allCamerasCount(), 1);
    Quenix::Array<Ref<ScriptCamera>> all = Quenix::Array<Ref<ScriptCamera>>::New(2);
    EXPECT_EQ(ScriptCamera::GetAllCameras(all), 1);
    EXPECT_EQ(all[0].Get(), main.Get());

    DestroyObjectChecked(&native, false);
    EXPECT_EQ(RaisedBy([&] { main->get_fieldOfView(); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { main->WorldToScreenPoint(Vector3()); }).first, "NullReferenceException");
}

TEST_F(CameraScriptTest, StereoMatricesOfTheTwoEyesAndNoOther)
{
    Ref<ScriptCamera> camera = Script(MakeCamera("Eyes"));
    const VeltaEngine::Matrix4x4 left = camera->GetStereoViewMatrix(VeltaEngine::StereoscopicEye::Left);
    const VeltaEngine::Matrix4x4 right = camera->GetStereoProjectionMatrix(VeltaEngine::StereoscopicEye::Right);
    for (int i = 0; i < 16; ++i)
    {
        const float identity = i % 5 == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(left.elements[i], identity) << i;
        EXPECT_EQ(right.elements[i], identity) << i;
    }
    const auto raised = RaisedBy([&] { camera->GetStereoViewMatrix(VeltaEngine::StereoscopicEye(2)); });
    EXPECT_EQ(raised.first, "ArgumentException");
    EXPECT_EQ(raised.second, "Stereoscopic eye 2 does not exist: use 0 (left) or 1 (right).");
}

Camera* g_SkyboxCamera = nullptr;
void RecordSkybox(Camera& camera)
{
    g_SkyboxCamera = &camera;
}

TEST_F(CameraScriptTest, ClearWithSkyboxDrawsTheInstalledSkyboxForALiveCameraOnly)
{
    Camera& native = MakeCamera("Sky");
    Ref<ScriptCamera> camera = Script(native);
    g_SkyboxCamera = nullptr;
    VeltaEngine::GL::ClearWithSkybox(true, camera);
    EXPECT_EQ(g_SkyboxCamera, nullptr); // no skybox drawing installed

    SetSkyboxDrawFunction(&RecordSkybox);
    VeltaEngine::GL::ClearWithSkybox(false, nullptr);
    EXPECT_EQ(g_SkyboxCamera, nullptr);
    VeltaEngine::GL::ClearWithSkybox(true, camera);
    EXPECT_EQ(g_SkyboxCamera, &native);

    g_SkyboxCamera = nullptr;
    DestroyObjectChecked(&native, false);
    VeltaEngine::GL::ClearWithSkybox(true, camera);
    EXPECT_EQ(g_SkyboxCamera, nullptr);
    SetSkyboxDrawFunction(nullptr);
}
} // namespace
