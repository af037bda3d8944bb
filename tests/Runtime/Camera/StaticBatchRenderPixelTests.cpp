#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "tests/Runtime/Camera/CameraScenePixelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kSize = 64;
constexpr int kBoxCount = 3;
// The boxes' x at z = 8, a unit wide each.
constexpr float kBoxX[kBoxCount] = {-2.0f, 0.0f, 2.0f};

// Boxes of one colour, combined into one mesh with a sub-mesh per box in world space, each
// held by its own statically batched renderer, rendered by the camera through the forward loop.
class StaticBatchRenderTest : public CameraSceneTest
{
protected:
    Mesh* CombinedBoxes()
    {
        auto* mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(mesh);
        std::vector<float> positions;
        for (float x : kBoxX)
            for (int i = 0; i < 8; ++i)
            {
                positions.push_back(x + ((i & 1) ? 0.5f : -0.5f));
                positions.push_back((i & 2) ? 0.5f : -0.5f);
                positions.push_back(8.0f + ((i & 4) ? 0.5f : -0.5f));
            }
        mesh->SetVertices(positions.data(), kBoxCount * 8);
        mesh->SetSubMeshCount(kBoxCount, false);
        const std::uint32_t box[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        for (int b = 0; b < kBoxCount; ++b)
        {
            std::vector<std::uint32_t> triangles;
            for (std::uint32_t index : box)
                triangles.push_back(index + std::uint32_t(b) * 8u);
            EXPECT_TRUE(mesh->SetTriangles(triangles.data(), std::uint32_t(triangles.size()), std::uint32_t(b),
                                           kPrimitiveTriangles, true));
        }
        return mesh;
    }

    void PlaceBatchedRenderers(Mesh& combined)
    {
        Material* material = Material::CreateWithShader(m_ColourShader, 0);
        m_Owned.push_back(material);
        material->SetColor(PropertyIdForName("_Color"), Vector4f(0, 1, 0, 1));
        for (int b = 0; b < kBoxCount; ++b)
        {
            GameObject* gameObject = CreateGameObjectWithHideFlags(
                "Batched", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
            m_GameObjects.push_back(gameObject);
            gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(combined.GetInstanceID());
            MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterialSlot(material->GetInstanceID(), 0);
            renderer.SetStaticBatchInfo(std::uint16_t(b), 1);
        }
    }

    // The middle row of the target, left to right.
    std::vector<Pixel> MiddleRow(const RenderTexture& target)
    {
        const std::vector<std::uint8_t> texels = ReadTextureImage(
            m_Device->Api(), FindTextureGLES(target.GetTexID())->name, GL_TEXTURE_2D, kSize, kSize);
        std::vector<Pixel> row;
        for (int x = 0; x < kSize; ++x)
        {
            const std::uint8_t* p = &texels[(std::size_t(kSize / 2) * kSize + std::size_t(x)) * 4];
            row.push_back({p[0], p[1], p[2], p[3]});
        }
        return row;
    }
};
} // namespace

// The camera's forward loop sorts the renderers of the combined mesh together, its batcher joins
// them across their sub-meshes and the three boxes go out as one draw of the combined buffers.
TEST_F(StaticBatchRenderTest, RenderersOfOneCombinedMeshDrawAsOneDraw)
{
    RenderTexture* target = SquareTarget(kSize);
    m_Camera->SetTargetTexture(target);
    // What the camera draws of its own, without renderers.
    m_Device->ResetFrameStats();
    StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
    const std::int32_t ownDraws = m_Device->GetFrameStats().GetDrawStats().drawCalls;
    PlaceBatchedRenderers(*CombinedBoxes());
    m_Device->ResetFrameStats();
    StandaloneRenderCamera(*m_Camera, 0, nullptr, "");
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().drawCalls, ownDraws + 1);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().dynamicBatches, 0);
    const std::vector<Pixel> row = MiddleRow(*target);
    const Pixel green{0, 255, 0, 255};
    const Pixel black{0, 0, 0, 255};
    // Box centres at x / (8 tan 20 degrees) of the half width from the middle; gaps between.
    EXPECT_EQ(row[kSize / 2], green);
    EXPECT_EQ(row[11], green);
    EXPECT_EQ(row[kSize - 12], green);
    EXPECT_EQ(row[21], black);
    EXPECT_EQ(row[kSize - 22], black);
    m_Camera->SetTargetTexture(nullptr);
}
