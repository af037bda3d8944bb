#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

TEST(FlareFadeTest, FadesRiseByTheStepAndFallByHalfOfIt)
{
    const struct
    {
        float current, target, expected;
    } cases[] = {{0.5f, 1, 0.8f}, {0.5f, 0, 0.35f}, {0.9f, 1, 1.0f}, {0.1f, 0, 0.0f}, {1, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " toward " << c.target);
        EXPECT_NEAR(StepFlareFade(c.current, c.target, 3.0f, 0.1f), c.expected, 1e-6f);
    }
}

// Cells before the flip of v; half a texel in from each edge except the lower edges of the
// first three images of layout 1.
TEST(FlareCellTest, TheLayoutCutsTheTextureIntoCells)
{
    const struct
    {
        int layout;
        std::uint32_t index;
        FlareCell expected;
    } cases[] = {
        {0, 0, {0.01f, 0.02f, 0.99f, 0.48f}},
        {0, 4, {0.51f, 0.77f, 0.99f, 0.98f}},
        {1, 1, {0.0f, 0.5f, 0.49f, 0.73f}},
        {1, 4, {0.76f, 0.52f, 0.99f, 0.605f}},
        {1, 5, {0.51f, 0.645f, 0.74f, 0.73f}},
        {3, 3, {0.51f, 0.52f, 0.99f, 0.98f}},
        {4, 4, {1.0f / 3 + 0.01f, 1.0f / 3 + 0.02f, 2.0f / 3 - 0.01f, 2.0f / 3 - 0.02f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.index);
        const FlareCell cell = FlareTextureCell(c.layout, c.index, 0.01f, 0.02f);
        EXPECT_NEAR(cell.umin, c.expected.umin, 1e-6f);
        EXPECT_NEAR(cell.vmin, c.expected.vmin, 1e-6f);
        EXPECT_NEAR(cell.umax, c.expected.umax, 1e-6f);
        EXPECT_NEAR(cell.vmax, c.expected.vmax, 1e-6f);
    }
}

namespace
{
// Every ray whose mask holds layer 8 hits.
class LayerEightBlocks : public IRaycast
{
public:
    void RaycastBatch(const RayBatchPacket*, std::size_t, std::int32_t, dynamic_array<BatchRayHit>&,
                      std::uint32_t, QueryTriggerInteraction, std::size_t, bool, bool) override
    {
    }
    void QueryBatch(QueryBatchPacket*, std::size_t, Collider* const*, std::size_t) override {}
    bool RaycastClosest(const Vector3f&, const Vector3f&, float, std::uint32_t layerMask,
                        QueryTriggerInteraction, RaycastHit&) override
    {
        return (layerMask & (1u << 8)) != 0;
    }
    void RaycastAll(const Vector3f&, const Vector3f&, float, std::uint32_t, QueryTriggerInteraction,
                    dynamic_array<RaycastHit>&) override
    {
    }
    GameObject* GetColliderBody(const RaycastHit&) override { return nullptr; }
};

// A camera at the origin looking down -z through an orthographic view 20 units wide.
FlareView OrthoView()
{
    FlareView view;
    view.cameraKey = 7;
    view.worldToView.SetIdentity();
    view.projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
    view.nearClip = 0.1f;
    view.farClip = 100;
    view.timeStep = 0.1f;
    return view;
}

FlareRecord PointFlare(const Vector3f& position, std::uint32_t ignored = 0)
{
    FlareRecord record;
    record.position = position;
    record.ignoredLayers = ignored;
    return record;
}
} // namespace

// On screen and unoccluded: fades in; at viewport x = 1 or behind a collider outside the
// ignored layers: stays out; cameras without a fade list keep none.
TEST(FlareVisibilityTest, FlaresFadeInOnlyOnScreenAndUnoccluded)
{
    LayerEightBlocks blocker;
    const struct
    {
        const char* name;
        FlareRecord record;
        bool raycasts;
        float expected;
    } cases[] = {
        {"on screen", PointFlare({0, 0, -20}), false, 0.3f},
        {"at viewport x = 1", PointFlare({10, 0, -20}), false, 0.0f},
        {"beyond the far plane", PointFlare({0, 0, -200}), false, 0.0f},
        {"behind a collider", PointFlare({0, 0, -20}), true, 0.0f},
        {"behind a collider of an ignored layer", PointFlare({0, 0, -20}, 1u << 8), true, 0.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetIRaycastInterface(c.raycasts ? &blocker : nullptr);
        FlareManager manager;
        manager.AddCamera(7);
        manager.UpdateFlare(manager.AddFlare(), c.record);
        manager.UpdateVisibility(OrthoView());
        EXPECT_NEAR((*manager.FadeValues(7))[0], c.expected, 1e-6f);
        EXPECT_EQ(manager.FadeValues(8), nullptr);
    }
    SetIRaycastInterface(nullptr);
}

// Freed records are reused with their fade values reset in every camera's list.
TEST(FlareManagerTest, FreedRecordsAreReusedWithNoFade)
{
    FlareManager manager;
    manager.AddCamera(1);
    const int first = manager.AddFlare();
    manager.UpdateFlare(first, PointFlare({0, 0, -20}));
    FlareView view = OrthoView();
    view.cameraKey = 1;
    manager.UpdateVisibility(view);
    EXPECT_GT((*manager.FadeValues(1))[0], 0.0f);
    const int second = manager.AddFlare();
    manager.RemoveFlare(first);
    EXPECT_EQ(manager.AddFlare(), first);
    EXPECT_EQ((*manager.FadeValues(1))[0], 0.0f);
    EXPECT_EQ(manager.FadeValues(1)->size(), 2u);
    EXPECT_NE(second, first);
}

// Flares drawn with the vertex-colour shader on the GL ES device.
class FlareRenderTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterCameraOverlayClasses();
        StartRegisteredClasses();
        m_Entry.m_Shader =
            PPtr<Shader>(RegisterBuiltin("Hidden/Internal-Flare", "vertex-colour.glsl", {}));
        m_Target = Target();
        Fill(m_Target, 0, 0, 0);
        m_Device->StoreProjectionMatrix(OrthoView().projection);
        m_Flare = static_cast<Flare*>(
            ProduceObject(Flare::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(m_Flare);
        m_Flare->ResetToDefaults();
        m_Flare->m_Elements[0].m_Color = ColorRGBA(1, 1, 1, 1);
        m_Flare->m_Elements[0].m_Size = 50;
        m_Flare->m_Elements[0].m_Zoom = false;
    }

    void TearDown() override
    {
        if (m_Device)
            m_Manager.ForgetMaterial();
        ImageFilterTest::TearDown();
    }

    int AddRedFlare(const Vector3f& position)
    {
        FlareRecord record = PointFlare(position);
        record.colour = ColorRGBA(1, 0, 0, 1);
        record.flareId = m_Flare->GetInstanceID();
        const int handle = m_Manager.AddFlare();
        m_Manager.UpdateFlare(handle, record);
        return handle;
    }

    int Render(const FlareView& view)
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        return m_Manager.RenderFlares(view, *PassContext::GetGlobal(), &m_Entry);
    }

    FlareManager m_Manager;
    BuiltinShaderSettings m_Entry;
    Flare* m_Flare = nullptr;
    RenderTexture* m_Target = nullptr;
};

// An element at position 2 is mirrored through the screen centre; the light colour at full
// brightness gives the record's colour.
TEST_F(FlareRenderTest, ElementsLieOnTheLineThroughTheScreenCentre)
{
    FlareRecord record = PointFlare({2, 1, -10});
    record.colour = ColorRGBA(1, 0.5f, 0, 1);
    m_Flare->m_UseFog = false;
    FlareElement& element = m_Flare->m_Elements[0];
    element.m_Position = 2;
    element.m_Size = 0.5f;
    GUITextureVertex quad[4];
    ASSERT_EQ(BuildFlareGeometry(record, *m_Flare, 1.0f, OrthoView(), 0, 0, false, quad), 1);
    float x = 0, y = 0;
    for (const GUITextureVertex& v : quad)
    {
        x += v.x / 4;
        y += v.y / 4;
        EXPECT_FLOAT_EQ(v.z, -10);
    }
    EXPECT_FLOAT_EQ(x, -2);
    EXPECT_FLOAT_EQ(y, -1);
    // Half size |depth x size x 0.01| = 0.05 without zoom.
    EXPECT_NEAR(std::abs(quad[0].x - x), 0.05f, 1e-5f);
    EXPECT_EQ(quad[0].colour, 255u | (128u << 8) | (0u << 16) | (255u << 24));
}

// Only a camera with a fade list draws; a flare asset without a texture is skipped.
TEST_F(FlareRenderTest, CamerasWithAFlareLayerDrawFlaresWithTextures)
{
    AddRedFlare({0, 0, -20});
    FlareView view = OrthoView();
    view.timeStep = 1;
    EXPECT_EQ(Render(view), 0) << "no fade list";
    EXPECT_EQ(CentreOf(*m_Target), (Pixel{0, 0, 0, 255}));

    m_Manager.AddCamera(view.cameraKey);
    EXPECT_EQ(Render(view), 0) << "no flare texture";
    EXPECT_EQ((*m_Manager.FadeValues(view.cameraKey))[0], 1.0f);

    const ColorRGBA32 white(255, 255, 255, 255);
    m_Flare->m_FlareTexture = PPtr<Texture>(Painted(4, 4, [white](int, int) { return white; }));
    EXPECT_EQ(Render(view), 1);
    EXPECT_EQ(CentreOf(*m_Target), (Pixel{255, 0, 0, 255}));

    m_Entry.m_Shader = PPtr<Shader>();
    m_Manager.ForgetMaterial();
    EXPECT_EQ(Render(view), 0) << "no flare shader";
}

// The component's record: the forward direction when directional, the world position
// otherwise, in step with the transform; disabling frees it.
TEST_F(FlareRenderTest, TheComponentKeepsItsRecordInStep)
{
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Flare", false, 0, "Transform", "LensFlare", nullptr);
    auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    transform->SetWorldPosition(Vector3f(1, 2, 3));
    LensFlare& flare = *gameObject->QueryComponent<LensFlare>();
    flare.m_Flare = PPtr<Flare>(m_Flare);
    gameObject->SetLayer(5);
    gameObject->Activate();
    ASSERT_NE(flare.Handle(), -1);
    const FlareRecord& record = GetFlareManager().Records()[std::size_t(flare.Handle())];
    EXPECT_FLOAT_EQ(record.position.z, 3);
    EXPECT_EQ(record.flareId, m_Flare->GetInstanceID());
    EXPECT_EQ(record.layerMask, 1u << 5);
    EXPECT_EQ(record.ignoredLayers, 6u);

    flare.m_Directional = true;
    // Turned half about y: forward becomes -z.
    transform->SetWorldRotation(Quaternionf(0, 1, 0, 0));
    EXPECT_NEAR(GetFlareManager().Records()[std::size_t(flare.Handle())].position.z, -1, 1e-5f);

    const int handle = flare.Handle();
    flare.SetEnabled(false);
    EXPECT_EQ(flare.Handle(), -1);
    EXPECT_FALSE(GetFlareManager().Records()[std::size_t(handle)].inUse);
    DestroyGameObjectHierarchy(*gameObject);
}
