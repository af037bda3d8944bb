#include "Runtime/Core/Log/LogCapture.h"
#include "tests/Runtime/UI/CanvasTestFixture.h"

using namespace UI;

class CanvasRendererTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_Canvas = &MakeCanvas("Canvas", RenderModeOverlay);
        m_Material = MakeMaterial();
    }

    // Collects the canvas and applies its renderers' changes, as the frame update does.
    void Collect()
    {
        CanvasBatch::Collect(*m_Canvas);
        CanvasBatch::ApplyDirtyRenderers(*m_Canvas);
    }

    Canvas* m_Canvas = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(CanvasRendererTest, AnOutOfRangeMaterialIndexIsRefusedWithTheError)
{
    CanvasRenderer& renderer = Image(*m_Canvas->GetGameObject(), Quad(0, 0, 10, 10), m_Material);
    for (const int index : {-1, 1, 100})
    {
        ScopedLogCapture log;
        renderer.SetMaterial(nullptr, index);
        EXPECT_TRUE(log.Contains("Failed setting material. Index is out of bounds.")) << index;
    }
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    Collect();
    EXPECT_EQ(m_Canvas->m_BatchData.instructions[0].materials[0], m_Material->GetInstanceID());
}

TEST_F(CanvasRendererTest, RepeatedColoursMarkAgainButRepeatedClipRectsDoNot)
{
    CanvasRenderer& renderer = Image(*m_Canvas->GetGameObject(), Quad(0, 0, 10, 10), m_Material);
    Collect();
    ASSERT_EQ(renderer.GetDirtyMask(), 0);
    renderer.SetColor(renderer.GetColor());
    EXPECT_EQ(renderer.GetDirtyMask(), 0x840);
    Collect();
    renderer.EnableRectClipping(Vector4f(1, 2, 3, 4));
    EXPECT_EQ(renderer.GetDirtyMask(), 0x810);
    Collect();
    renderer.EnableRectClipping(Vector4f(1, 2, 3, 4));
    EXPECT_EQ(renderer.GetDirtyMask(), 0);
    renderer.DisableRectClipping();
    renderer.DisableRectClipping();
    EXPECT_EQ(renderer.GetDirtyMask(), 0x810);
}

TEST_F(CanvasRendererTest, CountsFollowThePopInstructionAndCulling)
{
    CanvasRenderer& renderer = Image(*m_Canvas->GetGameObject(), Quad(0, 0, 10, 10), m_Material);
    EXPECT_EQ(renderer.GetAbsoluteDepth(), -1);
    Collect();
    EXPECT_EQ(renderer.GetAbsoluteDepth(), 0);
    EXPECT_EQ(m_Canvas->m_BatchData.totalVertices, 4);
    EXPECT_EQ(m_Canvas->m_BatchData.totalIndices, 6);

    renderer.SetHasPopInstruction(true);
    renderer.SetPopMaterialCount(1);
    renderer.SetPopMaterial(m_Material, 0);
    Collect();
    EXPECT_EQ(m_Canvas->m_BatchData.instructions.size(), 2u);
    EXPECT_EQ(m_Canvas->m_BatchData.totalVertices, 8);
    EXPECT_EQ(m_Canvas->m_BatchData.totalIndices, 12);

    renderer.SetCull(true);
    Collect();
    EXPECT_EQ(m_Canvas->m_BatchData.totalVertices, 0);
    EXPECT_TRUE(m_Canvas->m_BatchData.instructions[0].culled);
}

TEST_F(CanvasRendererTest, AMeshWithMoreThanEightSubMeshesWarnsAndDrawsEightAtMost)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 0), 1);
    mesh->SetSubMeshCount(9, false);
    mesh->SetName("Many");
    GameObject& gameObject = MakeUI("Image", m_Canvas->GetGameObject(), "CanvasRenderer");
    auto& renderer = Get<CanvasRenderer>(gameObject);
    {
        ScopedLogCapture log;
        renderer.SetMesh(mesh);
        EXPECT_TRUE(log.Contains("Mesh 'Many' has more than the 8 submeshes. Extra submeshes will be ignored."));
    }
    renderer.SetMaterialCount(3);
    Collect();
    EXPECT_EQ(m_Canvas->m_BatchData.instructions[0].drawCount, 3);
    renderer.SetMaterialCount(12);
    Collect();
    EXPECT_EQ(m_Canvas->m_BatchData.instructions[0].drawCount, 8);
}

TEST_F(CanvasRendererTest, ChangesMadeWhileInactiveWaitUntilTheElementIsActive)
{
    CanvasRenderer& renderer = Image(*m_Canvas->GetGameObject(), Quad(0, 0, 10, 10), m_Material);
    Collect();
    renderer.GetGameObject()->SetActive(false);
    renderer.SetColor(ColorRGBA(1, 0, 0, 1));
    renderer.ApplyDirty();
    EXPECT_EQ(renderer.GetDirtyMask(), 0x840);
    renderer.GetGameObject()->SetActive(true);
    Collect();
    EXPECT_EQ(m_Canvas->m_BatchData.instructions[0].color.g, 0.0f);
}

TEST_F(CanvasRendererTest, ClearKeepsClippingAndCullButDropsMeshMaterialsAndColour)
{
    CanvasRenderer& renderer = Image(*m_Canvas->GetGameObject(), Quad(0, 0, 10, 10), m_Material);
    renderer.EnableRectClipping(Vector4f(0, 0, 5, 5));
    renderer.SetColor(ColorRGBA(0, 0, 0, 1));
    renderer.Clear();
    EXPECT_EQ(renderer.GetMaterialCount(), 0);
    EXPECT_EQ(renderer.GetColor().r, 1.0f);
    Collect();
    const CanvasInstruction& instruction = m_Canvas->m_BatchData.instructions[0];
    EXPECT_TRUE(instruction.clip);
    EXPECT_EQ(instruction.mesh, nullptr);
    EXPECT_EQ(m_Canvas->m_BatchData.totalVertices, 0);
}
