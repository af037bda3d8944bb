#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
class CameraComponentTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        CameraTest::RegisterExtraClasses();
        RegisterTextureClasses();
    }

    RenderTexture* MakeRenderTexture(int width, int height)
    {
        Object* object =
            ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Assets.push_back(object);
        auto* texture = static_cast<RenderTexture*>(object);
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
};

void ExpectVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

// Loaded settings out of range are repaired: the near plane of a perspective camera is raised,
// the far plane is kept beyond the near one, the rendering path is clamped.
TEST_F(CameraComponentTest, ConsistencyRepairsClipPlanesAndRenderingPath)
{
    struct Case
    {
        bool orthographic;
        float nearIn, farIn;
        int pathIn;
        float nearOut, farOut;
        int pathOut;
    };
    const Case cases[] = {
        {false, 0.001f, 0.002f, 7, 0.01f, 0.02f, 3},
        {true, 0.001f, 0.002f, -5, 0.001f, 0.011f, -1},
        {false, 0.3f, 1000.0f, 1, 0.3f, 1000.0f, 1},
        {true, -10.0f, -20.0f, 2, -10.0f, -9.99f, 2},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera("Camera", Vector3f());
        camera.SetOrthographic(c.orthographic);
        camera.SetNearClipPlane(c.nearIn);
        camera.SetFarClipPlane(c.farIn);
        camera.SetRenderingPath(c.pathIn);
        camera.CheckConsistency();
        EXPECT_NEAR(camera.GetNear(), c.nearOut, 1e-6f) << c.nearIn;
        EXPECT_NEAR(camera.GetFar(), c.farOut, 1e-5f) << c.farIn;
        EXPECT_EQ(camera.GetRenderingPath(), c.pathOut);
    }
}

// The pixel viewport is the normalized rectangle over the target, cut to the target; a
// rectangle off the target or of no size is empty and not valid to render.
TEST_F(CameraComponentTest, PixelViewportIsClampedToTheScreen)
{
    struct Case
    {
        Rectf normalized;
        Rectf pixels;
        bool valid;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0, 1000, 500}, true},
        {{0.5f, 0.5f, 1, 1}, {500, 250, 500, 250}, true},
        {{-0.5f, 0, 1, 1}, {0, 0, 500, 500}, true},
        {{1.5f, 0, 1, 1}, {1500, 0, 0, 500}, false},
        {{0, 0, 0, 1}, {0, 0, 0, 500}, false},
        {{0, 0, -1, 1}, {0, 0, 0, 500}, false},
    };
    Camera& camera = MakeCamera("Camera", Vector3f());
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.normalized);
        const Rectf pixels = camera.ComputePixelViewport();
        EXPECT_EQ(pixels.width, c.pixels.width) << c.normalized.x << "," << c.normalized.width;
        EXPECT_EQ(pixels.height, c.pixels.height);
        if (c.pixels.width > 0)
        {
            EXPECT_EQ(pixels.x, c.pixels.x);
            EXPECT_EQ(pixels.y, c.pixels.y);
        }
        EXPECT_EQ(camera.IsValidToRender(), c.valid) << c.normalized.x << "," << c.normalized.width;
    }
    // An implicit aspect follows the viewport; the empty one leaves aspect 1.
    camera.SetNormalizedViewportRect({0, 0, 1, 1});
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    camera.SetNormalizedViewportRect({0, 0, 1, 0});
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
}

TEST(CameraRectRounding, RoundsCornersAndFarEdges)
{
    const RectInt r = RectToPixelRectRounded(Rectf{10.4f, 0.5f, 20.2f, 9.6f});
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.width, 31 - 10);
    EXPECT_EQ(r.height, 10 - 1);
}

// Settings that cannot render: far not beyond near, a zero field of view or size.
TEST_F(CameraComponentTest, InvalidProjectionSettingsAreNotRendered)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    EXPECT_TRUE(camera.IsValidToRender());
    camera.SetFarClipPlane(camera.GetNear());
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetFarClipPlane(100);
    camera.SetFieldOfView(0);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(0);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetOrthographicSize(5);
    EXPECT_TRUE(camera.IsValidToRender());
    camera.SetNearClipPlane(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(camera.IsValidToRender());
}

// Size 5 and aspect 2 project x in -10..10 and y in -5..5 onto -1..1; the depth range maps
// near to -1 and far to +1 (the camera looks along its +Z, view space -Z).
TEST_F(CameraComponentTest, OrthographicProjectionCoversSizeTimesAspect)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    camera.SetAspect(2);
    camera.SetNearClipPlane(1);
    camera.SetFarClipPlane(11);
    const Matrix4x4f& clip = camera.GetWorldToClipMatrix();
    const Vector4f right = clip.MultiplyVector4(Vector4f(10, 5, 1, 1));
    const Vector4f left = clip.MultiplyVector4(Vector4f(-10, -5, 11, 1));
    EXPECT_NEAR(right.x, 1, 1e-5f);
    EXPECT_NEAR(right.y, 1, 1e-5f);
    EXPECT_NEAR(right.z, -1, 1e-5f);
    EXPECT_NEAR(left.x, -1, 1e-5f);
    EXPECT_NEAR(left.y, -1, 1e-5f);
    EXPECT_NEAR(left.z, 1, 1e-5f);
}

// A 90 degree camera on a 1000 x 500 screen: (10, 5, 10) lands at three quarters across and up.
TEST_F(CameraComponentTest, WorldAndScreenConversionsMatchHandComputedPoints)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0));
    camera.SetFieldOfView(90);
    struct Case
    {
        Vector3f world;
        Vector3f screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {500, 250, 10}},
        {{10, 5, 10}, {750, 375, 10}},
        {{-20, -10, 20}, {250, 125, 20}},
    };
    for (const Case& c : cases)
    {
        ExpectVector(camera.WorldToScreenPoint(c.world), c.screen);
        bool ok = false;
        ExpectVector(camera.ScreenToWorldPoint(c.screen, &ok), c.world);
        EXPECT_TRUE(ok);
        const Vector3f viewport = camera.WorldToViewportPoint(c.world);
        ExpectVector(viewport, Vector3f(c.screen.x / 1000, c.screen.y / 500, c.screen.z));
        ExpectVector(camera.ViewportToWorldPoint(viewport), c.world);
    }
    // Behind the camera the distance is negative.
    EXPECT_NEAR(camera.WorldToScreenPoint(Vector3f(0, 0, -5)).z, -5, 1e-4f);
    // In the camera plane w is 0: no screen point.
    bool visible = true;
    ExpectVector(camera.WorldToScreenPoint(Vector3f(3, 0, 0), &visible), Vector3f());
    EXPECT_FALSE(visible);

    // A moved and turned camera: 90 degrees about Y makes world +X its forward.
    Transform& transform = TransformOf(*camera.GetGameObject());
    transform.SetWorldPosition(Vector3f(1, 2, 3));
    transform.SetWorldRotation(Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    ExpectVector(camera.GetForward(), Vector3f(1, 0, 0));
    ExpectVector(camera.WorldToScreenPoint(Vector3f(11, 2, 3)), Vector3f(500, 250, 10));
    ExpectVector(camera.ScreenToWorldPoint(Vector3f(500, 250, 4)), Vector3f(5, 2, 3));
}

// Rays start on the near plane: along forward for an orthographic camera, through the point for
// a perspective one; an empty viewport gives the fallback ray.
TEST_F(CameraComponentTest, ScreenPointRays)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0));
    camera.SetFieldOfView(90);
    Ray ray = camera.ScreenPointToRay(Vector2f(750, 375));
    ExpectVector(ray.m_Origin, Vector3f(0.3f, 0.15f, 0.3f));
    ExpectVector(ray.m_Direction, Normalize(Vector3f(10, 5, 10)));

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    ray = camera.ScreenPointToRay(Vector2f(750, 375));
    ExpectVector(ray.m_Origin, Vector3f(5, 2.5f, 0.3f));
    ExpectVector(ray.m_Direction, Vector3f(0, 0, 1));

    camera.SetNormalizedViewportRect({0, 0, 0, 0});
    ray = camera.ScreenPointToRay(Vector2f(10, 10));
    ExpectVector(ray.m_Origin, Vector3f());
    ExpectVector(ray.m_Direction, Vector3f(0, 0, 1));
    ExpectVector(camera.ScreenToWorldPoint(Vector3f(10, 10, 5)), Vector3f());
}

// Matrices a script sets: a singular or NaN projection makes the conversions fail with zero
// instead of producing garbage; resetting brings the implicit projection back.
TEST_F(CameraComponentTest, SingularAndNaNProjectionsFailConversions)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    Matrix4x4f zero;
    zero.SetZero();
    camera.SetProjectionMatrix(zero);
    bool ok = true;
    ExpectVector(camera.ScreenToWorldPoint(Vector3f(500, 250, 10), &ok), Vector3f());
    EXPECT_FALSE(ok);
    bool visible = true;
    camera.WorldToScreenPoint(Vector3f(0, 0, 10), &visible);
    EXPECT_FALSE(visible);

    Matrix4x4f nan;
    nan.SetIdentity();
    nan[0] = std::numeric_limits<float>::quiet_NaN();
    camera.SetProjectionMatrix(nan);
    const Ray ray = camera.ScreenPointToRay(Vector2f(500, 250));
    EXPECT_FALSE(std::isnan(ray.m_Direction.x));

    camera.ResetProjectionMatrix();
    ExpectVector(camera.ScreenToWorldPoint(Vector3f(500, 250, 10), &ok), Vector3f(0, 0, 10));
    EXPECT_TRUE(ok);
}

// An explicit projection is also the skybox's, unless it is oblique (element 2 or 6 set).
TEST_F(CameraComponentTest, ObliqueProjectionKeepsThePreviousSkyboxProjection)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    Matrix4x4f plain;
    plain.SetPerspective(40, 2, 1, 100);
    camera.SetFarClipPlane(100);
    camera.SetNearClipPlane(1);
    camera.SetProjectionMatrix(plain);
    EXPECT_TRUE(camera.GetSkyboxProjectionMatrix(1).CompareApproximately(plain, 1e-5f));
    Matrix4x4f oblique = plain;
    oblique[2] = 0.5f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_TRUE(camera.GetSkyboxProjectionMatrix(1).CompareApproximately(plain, 1e-5f));
    // Another near distance keeps the angles.
    const Matrix4x4f nearer = camera.GetSkyboxProjectionMatrix(0.5f);
    EXPECT_NEAR(nearer[0], plain[0], 1e-5f);
    EXPECT_NEAR(nearer[5], plain[5], 1e-5f);
    EXPECT_NE(nearer[14], plain[14]);
}

TEST(CameraFrustumPlanes, OrthographicBoxGivesUnitPlanes)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 0, 10);
    Plane planes[6];
    ExtractFrustumPlanes(ortho, planes);
    // Left x >= -2, right x <= 2, bottom y >= -1, top y <= 1, near -z >= 0, far -z <= 10.
    const Plane expected[6] = {{1, 0, 0, 2},  {-1, 0, 0, 2}, {0, 1, 0, 1},
                               {0, -1, 0, 1}, {0, 0, -1, 0}, {0, 0, 1, 10}};
    for (int i = 0; i < 6; ++i)
    {
        ExpectVector(planes[i].m_Normal, expected[i].m_Normal, 1e-5f);
        EXPECT_NEAR(planes[i].m_Distance, expected[i].m_Distance, 1e-5f) << i;
    }
}

TEST_F(CameraComponentTest, MotionVectorsAddTheDepthTextureWithAWarning)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    ScopedLogCapture capture;
    camera.SetDepthTextureMode(kDepthTextureMotionVectors);
    EXPECT_EQ(camera.GetDepthTextureMode(), 5u);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains("Motion vectors require depth texture"));
    camera.SetDepthTextureMode(kDepthTextureMotionVectors | kDepthTextureDepth);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
}

// Enabled cameras are in the render manager's lists in depth order; a target texture moves a
// camera to the off-screen list; disabling takes it out.
TEST_F(CameraComponentTest, RenderManagerKeepsCamerasByDepthAndTarget)
{
    Camera& back = MakeCamera("Back", Vector3f());
    Camera& front = MakeCamera("Front", Vector3f());
    Camera& middle = MakeCamera("Middle", Vector3f());
    back.SetDepth(-1);
    front.SetDepth(5);
    middle.SetDepth(0);
    EXPECT_EQ(m_Manager.GetOnscreenCameras(), (std::vector<Camera*>{&back, &middle, &front}));

    RenderTexture* texture = MakeRenderTexture(64, 32);
    middle.SetTargetTexture(texture);
    EXPECT_EQ(m_Manager.GetOnscreenCameras(), (std::vector<Camera*>{&back, &front}));
    EXPECT_EQ(m_Manager.GetOffscreenCameras(), (std::vector<Camera*>{&middle}));
    EXPECT_EQ(middle.ComputePixelViewport().width, 64);
    EXPECT_FLOAT_EQ(middle.GetAspect(), 2.0f);
    middle.SetTargetTexture(nullptr);
    EXPECT_EQ(m_Manager.GetOnscreenCameras(), (std::vector<Camera*>{&back, &middle, &front}));

    front.SetEnabled(false);
    EXPECT_EQ(m_Manager.GetOnscreenCameras(), (std::vector<Camera*>{&back, &middle}));
    EXPECT_EQ(m_Manager.GetCameraCount(), 2u);
}

// A destroyed camera is freed later on the deletion worker: once it is released it is gone from
// the camera list, so its target texture released after it reports nothing.
TEST_F(CameraComponentTest, ReleasedCameraAwaitingItsFreeNoLongerHoldsItsTarget)
{
    Camera* camera = static_cast<Camera*>(
        ProduceObject(Camera::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    RenderTexture* texture = MakeRenderTexture(16, 16);
    camera->SetTargetTexture(texture);
    ASSERT_TRUE(camera->GetEnabled());
    UnregisterObjectFromMap(*camera);
    EXPECT_EQ(std::count(Camera::AllCameras().begin(), Camera::AllCameras().end(), camera),
              0);

    ScopedLogCapture capture;
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), texture));
    DeleteObjectAndFree(texture);
    EXPECT_FALSE(capture.Contains("Releasing render texture that is set as Camera.targetTexture!"));
    DestroyAndFreeUnregistered(camera);
}

// Destroying a texture that an enabled camera targets reports it and leaves the camera on the
// back buffer.
TEST_F(CameraComponentTest, ReleasedTargetTextureFallsBackToTheScreen)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    RenderTexture* texture = MakeRenderTexture(16, 16);
    camera.SetTargetTexture(texture);
    ScopedLogCapture capture;
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), texture));
    DeleteObjectAndFree(texture);
    EXPECT_TRUE(capture.Contains("Releasing render texture that is set as Camera.targetTexture!"));
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    EXPECT_EQ(m_Manager.GetOffscreenCameras().size(), 0u);
    EXPECT_EQ(m_Manager.GetOnscreenCameras().size(), 1u);
}

// The stored fields come back as written, in the stored order.
TEST_F(CameraComponentTest, SerializedFieldsRoundTrip)
{
    Camera& source = MakeCamera("Source", Vector3f());
    source.SetClearFlags(kCameraClearSolidColor);
    source.SetBackgroundColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetNormalizedViewportRect({0.25f, 0, 0.5f, 1});
    source.SetNearClipPlane(2);
    source.SetFarClipPlane(50);
    source.SetFieldOfView(30);
    source.SetOrthographic(true);
    source.SetOrthographicSize(7);
    source.SetDepth(3);
    source.SetCullingMask(0x15);
    source.SetRenderingPath(kRenderingPathDeferred);
    source.SetAllowHDR(false);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);

    Camera& target = MakeCamera("Target", Vector3f());
    ReadObjectBytes(target, bytes);
    EXPECT_EQ(target.GetClearFlags(), std::uint32_t(kCameraClearSolidColor));
    EXPECT_EQ(target.GetBackgroundColor(), ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(target.GetNormalizedViewportRect(), (Rectf{0.25f, 0, 0.5f, 1}));
    EXPECT_EQ(target.GetNear(), 2);
    EXPECT_EQ(target.GetFar(), 50);
    EXPECT_EQ(target.GetFieldOfView(), 30);
    EXPECT_TRUE(target.GetOrthographic());
    EXPECT_EQ(target.GetOrthographicSize(), 7);
    EXPECT_EQ(target.GetDepth(), 3);
    EXPECT_EQ(target.GetCullingMask(), 0x15u);
    EXPECT_EQ(target.GetRenderingPath(), int(kRenderingPathDeferred));
    EXPECT_FALSE(target.GetAllowHDR());
    EXPECT_TRUE(target.GetAllowMSAA());
}

// A disabled camera's copy takes the other camera's settings and transform.
TEST_F(CameraComponentTest, CopyFromTakesSettingsAndTransform)
{
    Camera& source = MakeCamera("Source", Vector3f(4, 5, 6));
    source.SetFieldOfView(20);
    source.SetOrthographicSize(9);
    source.SetCullingMask(3);
    Camera& copy = MakeCamera("Copy", Vector3f());
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetFieldOfView(), 20);
    EXPECT_EQ(copy.GetOrthographicSize(), 9);
    EXPECT_EQ(copy.GetCullingMask(), 3u);
    ExpectVector(copy.GetPosition(), Vector3f(4, 5, 6));
}
