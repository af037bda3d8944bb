#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Camera/GUITextureMaterial.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

// The fade toward the camera: whole colour from twice the size away, k / 256 nearer, where
// k = floor(-255 z / s - 255 + 0.5) + 1.
TEST(HaloColourTest, ColoursFadeWithinTwiceTheirSize)
{
    const ColorRGBA32 colour(200, 100, 50, 255);
    const struct
    {
        float z;
        int k;
    } cases[] = {{-10.0f, 256}, {-20.0f, 256}, {-7.5f, 129}, {-5.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        const ColorRGBA32 faded = FadedHaloColour(colour, 5.0f, c.z);
        EXPECT_EQ(faded.r, 200 * c.k / 256);
        EXPECT_EQ(faded.g, 100 * c.k / 256);
        EXPECT_EQ(faded.b, 50 * c.k / 256);
        EXPECT_EQ(faded.a, 255 * c.k / 256);
    }
}

// Ids run one past the last record's, so an id freed at the end comes back; removal keeps
// the order of the others.
TEST(HaloListTest, IdsFollowTheLastRecord)
{
    HaloList list;
    EXPECT_EQ(list.Add(), 1);
    EXPECT_EQ(list.Add(), 2);
    EXPECT_EQ(list.Add(), 3);
    list.Remove(3);
    EXPECT_EQ(list.Add(), 3);
    list.Remove(2);
    ASSERT_EQ(list.Records().size(), 2u);
    EXPECT_EQ(list.Records()[0].id, 1);
    EXPECT_EQ(list.Records()[1].id, 3);
    EXPECT_EQ(list.Add(), 4);
}

// The strip of one glow: centre twice, each border point followed by the centre, the centre
// again; the centre pulled toward the viewer by a third of the size.
TEST(HaloGeometryTest, OneGlowIsAFanAroundItsCentreInOneStrip)
{
    HaloBlock block;
    block.count = 1;
    block.halos[0].viewPosition = Vector3f(1, 2, -20);
    block.halos[0].size = 3;
    block.halos[0].colour = ColorRGBA32(10, 20, 30, 40);
    GUITextureVertex v[HaloBlock::kVerticesPerHalo];
    FillHaloBlockGeometry(block, false, v);
    for (int i : {0, 1, 3, 5, 19, 20})
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, 1);
        EXPECT_FLOAT_EQ(v[i].y, 2);
        EXPECT_FLOAT_EQ(v[i].z, -20 + 3 * 0.333f);
        EXPECT_FLOAT_EQ(v[i].u, 0.5f);
    }
    // The second border point, (-s, -s), at the glow's depth with texture corner (0, 0).
    EXPECT_FLOAT_EQ(v[4].x, -2);
    EXPECT_FLOAT_EQ(v[4].y, -1);
    EXPECT_FLOAT_EQ(v[4].z, -20);
    EXPECT_FLOAT_EQ(v[4].u, 0);
    EXPECT_FLOAT_EQ(v[4].v, 0);
    EXPECT_EQ(v[0].colour, 10u | (20u << 8) | (30u << 16) | (40u << 24));
}

// Glows drawn for a camera looking down -z on the GL ES device with the vertex-colour shader.
class HaloRenderTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Entry.m_Shader = PPtr<Shader>(RegisterBuiltin("Hidden/Internal-Halo", "vertex-colour.glsl", {}));
        m_Target = Target();
        Fill(m_Target, 0, 0, 0);
        Matrix4x4f projection;
        projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
        m_Device->StoreProjectionMatrix(projection);
        m_View.worldToView.SetIdentity();
    }

    void TearDown() override
    {
        if (m_Device)
            DestroyHaloList();
        ImageFilterTest::TearDown();
    }

    std::int32_t Glow(const Vector3f& position, float size, std::uint32_t layerMask = 1)
    {
        const std::int32_t id = m_List.Add();
        m_List.Update(id, position, ColorRGBA32(255, 0, 0, 255), size, layerMask);
        return id;
    }

    int Render()
    {
        RenderTexture::BindAsRenderTarget(m_Target, 0, -1, 0, 0);
        return RenderHalos(m_List, m_View, *PassContext::GetGlobal(), &m_Entry);
    }

    HaloList m_List;
    HaloView m_View;
    BuiltinShaderSettings m_Entry;
    RenderTexture* m_Target = nullptr;
};

TEST_F(HaloRenderTest, AGlowInFrontIsDrawnAroundItsPoint)
{
    Glow(Vector3f(0, 0, -20), 5);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(CentreOf(*m_Target), (Pixel{255, 0, 0, 255}));
}

// Too near (view z above -size), behind the camera or on a layer the camera does not cull:
// not drawn; 65 visible glows take two job blocks.
TEST_F(HaloRenderTest, OnlyVisibleGlowsAreDrawnInBlocksOf64)
{
    Glow(Vector3f(0, 0, -4), 5);
    Glow(Vector3f(0, 0, 3), 1);
    Glow(Vector3f(0, 0, -20), 5, 1u << 4);
    m_View.cullingMask = ~(1u << 4);
    EXPECT_EQ(Render(), 0);
    EXPECT_EQ(CentreOf(*m_Target), (Pixel{0, 0, 0, 255}));

    for (int i = 0; i < 65; ++i)
        Glow(Vector3f(0, 0, -20), 1);
    EXPECT_EQ(Render(), 2);
    EXPECT_EQ(CentreOf(*m_Target), (Pixel{255, 0, 0, 255}));
}

TEST_F(HaloRenderTest, AReplacementShaderOrNoHaloShaderDrawsNothing)
{
    Glow(Vector3f(0, 0, -20), 5);
    m_View.replacementShader = true;
    EXPECT_EQ(Render(), 0);
    m_View.replacementShader = false;
    m_Entry.m_Shader = PPtr<Shader>();
    EXPECT_EQ(Render(), 0);
    EXPECT_EQ(CentreOf(*m_Target), (Pixel{0, 0, 0, 255}));
}

// A Halo component keeps its record in step with its transform, colour, size and layer,
// and leaves the list when disabled.
TEST_F(HaloRenderTest, TheComponentKeepsItsRecordInStep)
{
    RegisterCameraOverlayClasses();
    StartRegisteredClasses();
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Glow", false, 0, "Transform", "Halo", nullptr);
    gameObject->SetLayer(3);
    auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    transform->SetWorldPosition(Vector3f(1, 2, 3));
    Halo& halo = *gameObject->QueryComponent<Halo>();
    halo.m_Size = 2;
    gameObject->Activate();
    ASSERT_NE(halo.RecordId(), 0);
    const std::vector<HaloRecord>& records = GetHaloList().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].position.y, 2);
    EXPECT_FLOAT_EQ(records[0].size, 2);
    EXPECT_EQ(records[0].layerMask, 1u << 3);
    EXPECT_EQ(records[0].colour.r, 128);
    transform->SetWorldPosition(Vector3f(4, 5, 6));
    EXPECT_FLOAT_EQ(records[0].position.x, 4);

    halo.SetEnabled(false);
    EXPECT_EQ(halo.RecordId(), 0);
    EXPECT_TRUE(GetHaloList().Records().empty());
    DestroyGameObjectHierarchy(*gameObject);
}
