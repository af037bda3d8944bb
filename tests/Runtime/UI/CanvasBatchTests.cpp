#include "tests/Runtime/UI/CanvasTestFixture.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace UI;

class CanvasBatchTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_Canvas = &MakeCanvas("Canvas", RenderModeOverlay);
        m_Material = MakeMaterial();
        m_Textures = {MakeTexture(), MakeTexture()};
    }

    CanvasRenderer& Textured(float x0, float y0, float x1, float y1, int texture, float z = 0.0f)
    {
        CanvasRenderer& renderer = Image(*m_Canvas->GetGameObject(), Quad(x0, y0, x1, y1, z), m_Material);
        renderer.SetTexture(m_Textures[std::size_t(texture)]);
        return renderer;
    }

    const CanvasGeometry& Update()
    {
        CanvasBatch::UpdateCanvas(*m_Canvas, false);
        CanvasBatch::WaitForBuild(*m_Canvas);
        return m_Canvas->m_Geometry;
    }

    // The index counts of the used draw records, in drawing order.
    std::vector<std::uint32_t> RecordIndexCounts()
    {
        const CanvasGeometry& geometry = Update();
        std::vector<std::uint32_t> counts;
        for (int i = 0; i < geometry.usedRecords; ++i)
            counts.push_back(geometry.records[std::size_t(i)].range.indexCount);
        return counts;
    }

    Canvas* m_Canvas = nullptr;
    Material* m_Material = nullptr;
    std::vector<Texture2D*> m_Textures;
};

// Images: A (texture 0) at the origin, B overlapping A, C placed per case.
TEST_F(CanvasBatchTest, OverlapsAndTexturesDecideTheDepthsAndTheDrawRecords)
{
    const struct
    {
        const char* what;
        int textureB;
        float cX0;
        std::vector<std::uint32_t> records;
    } kCases[] = {
        {"same texture over A: one record", 0, 200, {18}},
        {"B on another texture: A and the far C share a record", 1, 200, {12, 6}},
        {"C over B: each gets its own depth", 1, 15, {6, 6, 6}},
    };
    std::vector<CanvasRenderer*> previous;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        for (CanvasRenderer* renderer : previous)
            renderer->GetGameObject()->SetActive(false);
        previous = {&Textured(0, 0, 20, 20, 0), &Textured(10, 10, 30, 30, c.textureB),
                    &Textured(c.cX0, 12, c.cX0 + 10, 22, 0)};
        EXPECT_EQ(RecordIndexCounts(), c.records);
    }
}

// Texture 0 sorts before texture 1 at one depth. A (texture 1) comes first; B and C (texture 0)
// follow, apart from A and each other.
TEST_F(CanvasBatchTest, AnElementOutOfTheCanvasPlaneStacksTheFollowingOnesAboveIt)
{
    Textured(0, 0, 20, 20, 1);
    CanvasRenderer& tilted = Textured(100, 0, 120, 20, 0);
    Textured(300, 0, 320, 20, 0);
    // All at depth 0: texture 0 first.
    EXPECT_EQ(RecordIndexCounts(), (std::vector<std::uint32_t>{12, 6}));
    tilted.SetMesh(Quad(100, 0, 120, 20, 5.0f));
    // B leaves the plane: B and C go above A.
    EXPECT_EQ(RecordIndexCounts(), (std::vector<std::uint32_t>{6, 12}));
}

TEST_F(CanvasBatchTest, InvisibleElementsProduceNoVertices)
{
    const struct
    {
        const char* what;
        std::function<void(CanvasRenderer&)> hide;
    } kCases[] = {
        {"zero alpha", [](CanvasRenderer& r) { r.SetColor(ColorRGBA(1, 1, 1, 0)); }},
        {"culled", [](CanvasRenderer& r) { r.SetCull(true); }},
        {"zero area", [this](CanvasRenderer& r) { r.SetMesh(Quad(5, 5, 5, 5)); }},
        {"destroyed material",
         [this](CanvasRenderer& r) {
             Material* doomed = MakeMaterial();
             r.SetMaterial(doomed, 0);
             m_Assets.pop_back();
             DeleteObjectAndFree(doomed);
         }},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CanvasRenderer& renderer = Textured(0, 0, 20, 20, 0);
        Update();
        EXPECT_EQ(m_Canvas->m_Geometry.usedRecords, 1);
        c.hide(renderer);
        EXPECT_EQ(Update().usedRecords, 0);
        renderer.GetGameObject()->SetActive(false);
    }
}

TEST_F(CanvasBatchTest, RecordsStayWithinSixteenBitIndices)
{
    // Two elements of 35,000 vertices each: together beyond 65,535.
    for (int element = 0; element < 2; ++element)
    {
        Mesh* mesh = MakeMesh();
        std::vector<float> positions;
        for (int v = 0; v < 35000; ++v)
            positions.insert(positions.end(), {float(v % 100), float(v / 100 % 100), 0.0f});
        mesh->SetVertices(positions.data(), 35000);
        const std::uint32_t triangles[] = {0, 101, 1, 34998, 34999, 34899};
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, true);
        Image(*m_Canvas->GetGameObject(), mesh, m_Material);
    }
    const CanvasGeometry& geometry = Update();
    ASSERT_EQ(geometry.usedRecords, 2);
    for (int i = 0; i < geometry.usedRecords; ++i)
        EXPECT_LE(geometry.records[std::size_t(i)].range.vertexCount, 65535u);
    EXPECT_EQ(geometry.records[1].range.baseVertex, 35000u);
}

TEST_F(CanvasBatchTest, ANestedCanvasTakesItsPlaceAsANestedGroup)
{
    Textured(0, 0, 20, 20, 0);
    Canvas& nested = MakeCanvas("Nested", RenderModeOverlay, m_Canvas->GetGameObject());
    Image(*nested.GetGameObject(), Quad(0, 0, 5, 5), m_Material);
    Textured(40, 0, 60, 20, 1);
    const CanvasGeometry& geometry = Update();
    int nestedGroups = 0;
    for (const CanvasBatchGroup& group : geometry.groups)
        nestedGroups += group.isNested;
    EXPECT_EQ(nestedGroups, 1);
    CanvasBatch::WaitForBuild(nested);
    EXPECT_EQ(nested.m_Geometry.usedRecords, 1);
}

TEST_F(CanvasBatchTest, ATransparentGroupOnTheCanvasEmptiesItsGeometry)
{
    Textured(0, 0, 20, 20, 0);
    EXPECT_EQ(Update().usedRecords, 1);
    GameObject* gameObject = m_Canvas->GetGameObject();
    GameObject& holder = MakeUI("Group", nullptr, "CanvasGroup");
    Get<CanvasGroup>(holder).SetAlpha(0.0f);
    RectOf(*gameObject).SetParent(&RectOf(holder), Transform::kLocalValuesStay);
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), gameObject));
    m_Canvas->MarkHierarchyDirty();
    EXPECT_EQ(Update().groups.size(), 0u);
}

TEST(CanvasColourTest, GammaToLinearFollowsTheCurve)
{
    EXPECT_NEAR(CanvasGammaToLinear(0.5f), 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(CanvasGammaToLinear(0.04f), 0.04f / 12.92f);
    EXPECT_EQ(CanvasGammaToLinear(1.0f), 1.0f);
    EXPECT_NEAR(CanvasGammaToLinear(2.0f), 4.5948f, 0.001f);
}
