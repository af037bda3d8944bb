#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/UI/CanvasBatchIntermediateRenderer.h"
#include "tests/Runtime/UI/CanvasTestFixture.h"

#include <vector>

using namespace UI;

// Camera and world canvases reach the cameras as one renderer per batch group.
class CanvasEmissionTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_Materials = {MakeMaterial(), MakeMaterial()};
        m_Cameras = {&MakeCamera("First", Vector3f(0, 0, -10)),
                     &MakeCamera("Second", Vector3f(0, 0, -10))};
    }
    void TearDown() override
    {
        for (Camera* camera : m_Cameras)
            camera->GetIntermediateRenderers().ClearFrom(0);
        CanvasTest::TearDown();
    }

    // A canvas with two images of different materials far apart (two groups).
    Canvas& CanvasWithTwoGroups(int mode)
    {
        Canvas& canvas = MakeCanvas("Canvas", mode);
        Image(*canvas.GetGameObject(), Quad(0, 0, 10, 10), m_Materials[0]);
        Image(*canvas.GetGameObject(), Quad(100, 0, 110, 10), m_Materials[1]);
        CanvasBatch::UpdateCanvas(canvas, false);
        CanvasBatch::WaitForBuild(canvas);
        return canvas;
    }

    static std::vector<CanvasBatchIntermediateRenderer*> RenderersOf(Camera& camera)
    {
        std::vector<CanvasBatchIntermediateRenderer*> renderers;
        IntermediateRendererList& list = camera.GetIntermediateRenderers();
        for (std::size_t i = 0; i < list.Size(); ++i)
            if (auto* renderer =
                    dynamic_cast<CanvasBatchIntermediateRenderer*>(list.NodeAt(i).renderer))
                renderers.push_back(renderer);
        return renderers;
    }

    std::vector<Material*> m_Materials;
    std::vector<Camera*> m_Cameras;
};

TEST_F(CanvasEmissionTest, AWorldCanvasReachesEveryCameraOneRendererPerGroup)
{
    Canvas& canvas = CanvasWithTwoGroups(RenderModeWorld);
    ASSERT_EQ(canvas.m_Geometry.groups.size(), 2u);
    CanvasRendering::EmitToCameraList(m_Cameras);
    for (Camera* camera : m_Cameras)
    {
        const std::vector<CanvasBatchIntermediateRenderer*> renderers = RenderersOf(*camera);
        ASSERT_EQ(renderers.size(), 2u);
        std::vector<std::int32_t> materials;
        for (CanvasBatchIntermediateRenderer* renderer : renderers)
        {
            materials.push_back(renderer->MaterialIdAt(0));
            EXPECT_EQ(renderer->RecordCount(), 1u);
            // Sorting layer 0, order 0.
            EXPECT_EQ(renderer->GetSortingKey(), 0x80008000u);
        }
        EXPECT_NE(materials[0], materials[1]);
    }
    // One counter for the whole pass numbers the renderers.
    EXPECT_EQ(RenderersOf(*m_Cameras[1]).back()->SortIndex(), 4);
}

TEST_F(CanvasEmissionTest, ACameraCanvasReachesOnlyItsCameraAndDisabledCamerasOnlyOnDemand)
{
    Canvas& canvas = CanvasWithTwoGroups(RenderModeCamera);
    canvas.m_Camera = PPtr<Camera>(m_Cameras[1]);
    CanvasRendering::EmitToCameraList(m_Cameras);
    EXPECT_TRUE(RenderersOf(*m_Cameras[0]).empty());
    EXPECT_EQ(RenderersOf(*m_Cameras[1]).size(), 2u);
    m_Cameras[1]->GetIntermediateRenderers().ClearFrom(0);

    m_Cameras[1]->SetEnabled(false);
    CanvasRendering::EmitToCameraList(m_Cameras);
    EXPECT_TRUE(RenderersOf(*m_Cameras[1]).empty());
    CanvasRendering::EmitToCamera(*m_Cameras[1]);
    EXPECT_EQ(RenderersOf(*m_Cameras[1]).size(), 2u);
}

TEST_F(CanvasEmissionTest, OverlayAndEmptyCanvasesEmitNothing)
{
    CanvasWithTwoGroups(RenderModeOverlay);
    MakeCanvas("Empty", RenderModeWorld);
    CanvasRendering::EmitToCameraList(m_Cameras);
    for (Camera* camera : m_Cameras)
        EXPECT_TRUE(RenderersOf(*camera).empty());
}

TEST_F(CanvasEmissionTest, RenderersKeepTheCanvasBuffersAliveAfterTheCanvasLetsGo)
{
    Canvas& canvas = CanvasWithTwoGroups(RenderModeWorld);
    CanvasRendering::EmitToCameraList({m_Cameras[0]});
    ASSERT_EQ(RenderersOf(*m_Cameras[0]).size(), 2u);
    canvas.ReleaseGeometry();
    // The renderers still hold their references; destroying them drops the last ones (the
    // sanitizers see a double release or a leak).
    m_Cameras[0]->GetIntermediateRenderers().ClearFrom(0);
    EXPECT_TRUE(RenderersOf(*m_Cameras[0]).empty());
}
