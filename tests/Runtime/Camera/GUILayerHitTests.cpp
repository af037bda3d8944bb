#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A camera with a GUI layer over the 1000 x 500 screen, and GUI textures.
class GUILayerHitTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        CameraTest::RegisterExtraClasses();
        RegisterCameraOverlayClasses();
    }

    GUITexture& Element(float x, float y, float sx, float sy)
    {
        GameObject& gameObject = Make("Element", Vector3f(x, y, 0), "GUITexture");
        static_cast<Transform*>(gameObject.QueryTransform())->SetLocalScale(Vector3f(sx, sy, 1));
        return Get<GUITexture>(gameObject);
    }
};
} // namespace

// Through the layer's camera: a point inside the camera's viewport finds the element under
// it; a point outside the viewport, or a layer without a camera, finds nothing.
TEST_F(GUILayerHitTest, TheLayersCameraConvertsTheScreenPoint)
{
    GameObject& cameraObject = Make("Camera", Vector3f(0, 0, 0), "Camera", "GUILayer");
    Camera& camera = Get<Camera>(cameraObject);
    const GUILayer& layer = Get<GUILayer>(cameraObject);
    GUITexture& left = Element(0.25f, 0.5f, 0.5f, 1);
    GetGUIElementManager()->ApplyPending();

    EXPECT_EQ(layer.HitTest(Vector2f(100, 250)), &left);
    EXPECT_EQ(layer.HitTest(Vector2f(900, 250)), nullptr);
    camera.SetNormalizedViewportRect(Rectf{0.5f, 0, 0.5f, 1});
    EXPECT_EQ(layer.HitTest(Vector2f(100, 250)), nullptr) << "outside the camera's viewport";

    auto* alone = static_cast<GUILayer*>(
        ProduceObject(GUILayer::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(alone->HitTest(Vector2f(100, 250)), nullptr) << "no camera";
    DeleteObjectAndFree(alone);
}
