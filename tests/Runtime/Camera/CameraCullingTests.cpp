#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <algorithm>
#include <string>

namespace
{
class CameraCullingTest : public CameraTest
{
protected:
    // A unit box renderer named after itself, on the layer.
    MeshRenderer& Place(const char* name, const Vector3f& position, int layer = 0)
    {
        if (m_Box == nullptr)
            m_Box = MakeBox(Vector3f(), Vector3f(0.5f, 0.5f, 0.5f));
        GameObject& gameObject = Make(name, position, "MeshFilter", "MeshRenderer");
        gameObject.SetLayer(std::uint32_t(layer));
        Get<MeshFilter>(gameObject).SetSharedMesh(m_Box->GetInstanceID());
        return Get<MeshRenderer>(gameObject);
    }

    std::vector<std::string> VisibleNames(const SceneCullingOutput& output)
    {
        std::vector<std::string> names;
        for (BaseRenderer* renderer : output.AllVisible())
            names.push_back(static_cast<MeshRenderer*>(renderer)->GetGameObject()->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> Cull(Camera& camera)
    {
        SceneCullingOutput output;
        CullCamera(camera, nullptr, 0, output);
        EXPECT_TRUE(output.culled);
        return VisibleNames(output);
    }

    Mesh* m_Box = nullptr;
};

using Names = std::vector<std::string>;
} // namespace

// A 90 degree camera at the origin looking along +Z with near 0.3 and far 100: boxes in front
// are seen, those behind, beside the frustum, beyond the far plane or on a masked layer are not.
TEST_F(CameraCullingTest, FrustumAndMaskDecideWhatIsSeen)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    camera.SetFieldOfView(90);
    camera.SetFarClipPlane(100);
    camera.SetCullingMask(~(1u << 4));
    Place("ahead", Vector3f(0, 0, 10));
    Place("edge", Vector3f(20.4f, 0, 10)); // straddles the right plane (x = 2z at aspect 2)
    Place("beside", Vector3f(25, 0, 10));
    Place("behind", Vector3f(0, 0, -10));
    Place("far", Vector3f(0, 0, 101));
    Place("masked", Vector3f(0, 0, 10), 4);
    EXPECT_EQ(Cull(camera), (Names{"ahead", "edge"}));
}

// Per-layer distances: 0 keeps the far plane; planar distances move the layer's far plane, the
// spherical ones measure from the camera.
TEST_F(CameraCullingTest, LayerCullDistances)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    camera.SetFieldOfView(90);
    float distances[32] = {};
    distances[3] = 20;
    camera.SetLayerCullDistances(distances);
    Place("layer0-near", Vector3f(0, 0, 30), 0);
    Place("layer3-near", Vector3f(0, 0, 15), 3);
    Place("layer3-far", Vector3f(0, 0, 30), 3);
    // A box off to the side within 20 along the view axis but beyond 20 from the camera.
    Place("layer3-side", Vector3f(15, 0, 18), 3);
    EXPECT_EQ(Cull(camera), (Names{"layer0-near", "layer3-near", "layer3-side"}));
    camera.SetLayerCullSpherical(true);
    EXPECT_EQ(Cull(camera), (Names{"layer0-near", "layer3-near"}));
}

// Shadows-only renderers draw nothing for the camera.
TEST_F(CameraCullingTest, ShadowsOnlyRenderersAreNotSeen)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    Place("plain", Vector3f(0, 0, 5));
    Place("caster", Vector3f(0, 0, 5)).SetShadowCastingMode(3);
    EXPECT_EQ(Cull(camera), (Names{"plain"}));
}

// A camera that is culling refuses to cull again; an invalid one is not culled.
TEST_F(CameraCullingTest, RecursionAndInvalidCamerasAreRefused)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    Place("ahead", Vector3f(0, 0, 5));
    camera.SetIsCulling(true);
    {
        ScopedLogCapture capture;
        SceneCullingOutput output;
        CullCamera(camera, nullptr, 0, output);
        EXPECT_FALSE(output.culled);
        EXPECT_TRUE(capture.Contains("Recursive culling with the same camera is not possible."));
    }
    camera.SetIsCulling(false);
    camera.SetNormalizedViewportRect({0, 0, 0, 1});
    SceneCullingOutput output;
    CullCamera(camera, nullptr, 0, output);
    EXPECT_FALSE(output.culled);
}

// A disabled camera is culled only when the request says so.
TEST_F(CameraCullingTest, DisabledCameraNeedsTheRequestFlag)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    Place("ahead", Vector3f(0, 0, 5));
    camera.SetEnabled(false);
    CullRequest request;
    request.camera = &camera;
    SceneCullingOutput skipped;
    CullWithParameters(camera, request, skipped);
    EXPECT_FALSE(skipped.culled);
    request.flags = kCullEvenWhenDisabled;
    SceneCullingOutput culled;
    CullWithParameters(camera, request, culled);
    EXPECT_TRUE(culled.culled);
    EXPECT_EQ(VisibleNames(culled), (Names{"ahead"}));
}

// Jobs and the plain loop agree, in scene order, over more nodes than one job takes (the jobs
// test four boxes at a time, then the rest one by one); every fifth box is on a layer the camera
// does not see.
TEST_F(CameraCullingTest, JobsFindWhatThePlainLoopFinds)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    camera.SetFieldOfView(60);
    camera.SetCullingMask(~(1u << 4));
    for (int i = 0; i < 701; ++i)
        Place("box", Vector3f(float(i % 40) - 20, float(i / 40) - 8, 10 + float(i % 7)),
              i % 5 == 0 ? 4 : 0);
    PrepareForCulling();
    CullingParameters parameters;
    CalculateCullingParameters(camera, parameters);
    std::vector<std::int32_t> jobs;
    std::vector<std::int32_t> plain;
    CullSceneNodes(GetRendererCullingScene(), parameters, jobs);
    CullSceneNodesSerially(GetRendererCullingScene(), parameters, plain);
    EXPECT_EQ(jobs, plain);
    EXPECT_GT(plain.size(), 100u);
    EXPECT_LT(plain.size(), 560u);
}

// Thresholds 10 and 20: a sphere of radius 1 at distance 12 is in band 1; beyond the last band it
// is reported invisible unless kept; a group of another camera only gets bands and no events.
TEST_F(CameraCullingTest, CullingGroupBandsVisibilityAndEvents)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    Camera& other = MakeCamera("Other", Vector3f());
    const Sphere spheres[] = {{Vector3f(0, 0, 12), 1}, {Vector3f(0, 0, 50), 1},
                              {Vector3f(0, 0, -12), 1}};
    const float thresholds[] = {10, 20};
    struct Seen
    {
        std::vector<CullingGroupEvent> events;
    } seen;
    CullingGroup group;
    group.SetSpheres(spheres, 3);
    group.SetDistanceThresholds(thresholds, 2);
    group.SetTargetCamera(camera.GetInstanceID());
    group.SetCallback(
        [](CullingGroup&, const CullingGroupEvent* events, int count, void* user)
        {
            auto& record = *static_cast<Seen*>(user);
            record.events.insert(record.events.end(), events, events + count);
        },
        &seen);
    group.SetActive(true);

    UpdateCullingGroupsForCamera(other);
    EXPECT_TRUE(seen.events.empty());
    EXPECT_EQ(group.GetState(0), 1);

    UpdateCullingGroupsForCamera(camera);
    EXPECT_EQ(group.GetState(0), CullingGroup::kVisibleBit | 1);
    EXPECT_EQ(group.GetState(1), 2) << "beyond the last band: not visible";
    EXPECT_EQ(group.GetState(2), 1) << "behind the camera";
    // Sphere 0 became visible (reported first); 1 and 2 changed band earlier and stay unseen.
    ASSERT_FALSE(seen.events.empty());
    EXPECT_EQ(seen.events[0].index, 0);
    EXPECT_EQ(seen.events[0].currentState, CullingGroup::kVisibleBit | 1);

    group.SetKeepBeyondLastBandVisible(true);
    UpdateCullingGroupsForCamera(camera);
    EXPECT_EQ(group.GetState(1), CullingGroup::kVisibleBit | 2);
    group.SetActive(false);
    EXPECT_TRUE(ActiveCullingGroups().empty());
}

// Renderers made for one camera this frame (a camera or world canvas's batches): that camera
// sees those inside its frustum and on its layers; another camera sees none of them.
TEST_F(CameraCullingTest, ACamerasOwnFrameRenderersAreCulledWithIt)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    camera.SetCullingMask(~(1u << 4));
    Camera& other = MakeCamera("Other", Vector3f());
    auto make = [&camera](const Vector3f& position, int layer)
    {
        auto* renderer = new IntermediateRenderer();
        Matrix4x4f matrix;
        matrix.SetTranslate(position);
        renderer->Initialize(matrix, AABB(Vector3f(), Vector3f(0.5f, 0.5f, 0.5f)), 0, layer, 0, false);
        AddIntermediateRenderer(renderer, &camera.GetIntermediateRenderers());
        return renderer;
    };
    IntermediateRenderer* ahead = make(Vector3f(0, 0, 5), 0);
    make(Vector3f(0, 0, -5), 0);
    make(Vector3f(0, 0, 5), 4);
    SceneCullingOutput output;
    CullCamera(camera, nullptr, 0, output);
    EXPECT_EQ(output.visible[kRendererIntermediate], (std::vector<BaseRenderer*>{ahead}));
    SceneCullingOutput others;
    CullCamera(other, nullptr, 0, others);
    EXPECT_TRUE(others.visible[kRendererIntermediate].empty());
}

namespace
{
// What the visibility callbacks of one renderer type were told.
struct VisibilityCall
{
    void* userData = nullptr;
    std::vector<BaseRenderer*> renderers;
    Camera* camera = nullptr;
    Matrix4x4f worldToCamera;
};
std::vector<VisibilityCall> g_VisibilityCalls;

void RecordVisibility(void* userData, BaseRenderer* const* renderers, int count, Camera* camera,
                      const Matrix4x4f& worldToCamera)
{
    g_VisibilityCalls.push_back({userData, {renderers, renderers + count}, camera, worldToCamera});
}

void RecordVisibilityPlain(BaseRenderer* const* renderers, int count, Camera* camera,
                           const Matrix4x4f& worldToCamera)
{
    RecordVisibility(nullptr, renderers, count, camera, worldToCamera);
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::equal(a.m_Data, a.m_Data + 16, b.m_Data);
}
} // namespace

// Culling calls each type's visibility callbacks once with the type's visible renderers; a
// renderer alone calls them with the current camera, or without one with the identity.
TEST_F(CameraCullingTest, VisibilityCallbacksOfARendererTypeHearWhatIsSeen)
{
    Camera& camera = MakeCamera("Camera", Vector3f());
    camera.SetFieldOfView(90);
    MeshRenderer& ahead = Place("ahead", Vector3f(0, 0, 10));
    MeshRenderer& behind = Place("behind", Vector3f(0, 0, -10));
    RendererCullingScene& scene = GetRendererCullingScene();
    const int type = int(ahead.GetRendererType());
    int tag = 0;
    scene.GetVisibilityCallbacks(type).Register(nullptr, &RecordVisibility, &tag);
    const int otherType = (type + 1) % kRendererTypeCount;
    scene.GetVisibilityCallbacks(otherType).Register(&RecordVisibilityPlain);
    g_VisibilityCalls.clear();

    Cull(camera);
    ASSERT_EQ(g_VisibilityCalls.size(), 1u);
    EXPECT_EQ(g_VisibilityCalls[0].userData, &tag);
    EXPECT_EQ(g_VisibilityCalls[0].renderers, (std::vector<BaseRenderer*>{&ahead}));
    EXPECT_EQ(g_VisibilityCalls[0].camera, &camera);
    EXPECT_TRUE(SameMatrix(g_VisibilityCalls[0].worldToCamera, camera.GetWorldToCameraMatrix()));

    g_VisibilityCalls.clear();
    Camera* saved = RenderManager::GetCurrentCamera();
    RenderManager::SetCurrentCamera(nullptr);
    behind.RunVisibilityCallbacks();
    RenderManager::SetCurrentCamera(&camera);
    TransformOf(*camera.GetGameObject()).SetWorldPosition(Vector3f(1, 2, 3));
    behind.RunVisibilityCallbacks();
    RenderManager::SetCurrentCamera(saved);
    ASSERT_EQ(g_VisibilityCalls.size(), 2u);
    EXPECT_EQ(g_VisibilityCalls[0].renderers, (std::vector<BaseRenderer*>{&behind}));
    EXPECT_EQ(g_VisibilityCalls[0].camera, nullptr);
    EXPECT_TRUE(SameMatrix(g_VisibilityCalls[0].worldToCamera, Matrix4x4f::identity));
    EXPECT_EQ(g_VisibilityCalls[1].camera, &camera);
    EXPECT_TRUE(SameMatrix(g_VisibilityCalls[1].worldToCamera, camera.GetWorldToCameraMatrix()));

    scene.GetVisibilityCallbacks(type).Unregister(&RecordVisibility, &tag);
    scene.GetVisibilityCallbacks(otherType).Unregister(&RecordVisibilityPlain);
    EXPECT_FALSE(scene.HasVisibilityCallbacks(type));
}
