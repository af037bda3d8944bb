#include "Runtime/Objects/DestroyObject.h"
#include "tests/Runtime/UI/CanvasTestFixture.h"

#include <cmath>
#include <limits>

using namespace UI;

TEST_F(CanvasTest, ScaleFactorAndReferencePixelsRepairWhatTheyAreGiven)
{
    Canvas& canvas = MakeCanvas("Canvas", RenderModeOverlay);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float given;
        float stored;
    } kCases[] = {{0.0f, 0.0001f}, {-3.0f, 0.0001f}, {nan, 0.0001f}, {2.0f, 2.0f}, {nan, 2.0f}};
    for (const auto& c : kCases)
    {
        canvas.SetScaleFactor(c.given);
        EXPECT_EQ(canvas.m_ScaleFactor, c.stored) << c.given;
        canvas.SetReferencePixelsPerUnit(c.given);
        EXPECT_EQ(canvas.m_ReferencePixelsPerUnit, c.stored) << c.given;
    }
}

TEST_F(CanvasTest, AnOverlayRootIsFittedToTheScreenAtItsScaleFactor)
{
    Canvas& canvas = MakeCanvas("Canvas", RenderModeOverlay);
    RectOf(*canvas.GetGameObject()).SetLocalPosition(Vector3f(7, 8, 9));
    canvas.SetScaleFactor(2.0f);
    RectTransform& rect = RectOf(*canvas.GetGameObject());
    EXPECT_EQ(rect.GetSizeDelta().x, 500.0f);
    EXPECT_EQ(rect.GetSizeDelta().y, 250.0f);
    const Vector3f position = rect.WorldPosition();
    EXPECT_FLOAT_EQ(position.x, 500.0f);
    EXPECT_FLOAT_EQ(position.y, 250.0f);
    EXPECT_FLOAT_EQ(position.z, 0.0f);
    EXPECT_FLOAT_EQ(rect.LocalScale().x, 2.0f);
}

TEST_F(CanvasTest, ACameraCanvasWithoutItsCameraCountsAsOverlayAndIsFittedToTheScreen)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0));
    Canvas& canvas = MakeCanvas("Canvas", RenderModeCamera);
    canvas.m_Camera = PPtr<Camera>(&camera);
    EXPECT_EQ(canvas.GetRenderMode(), RenderModeCamera);
    GameObject* cameraObject = camera.GetGameObject();
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), cameraObject));
    DestroyGameObjectHierarchy(*cameraObject);
    EXPECT_EQ(canvas.GetRenderMode(), RenderModeOverlay);
    Canvas::UpdateRootRectTransform(canvas, true);
    EXPECT_EQ(RectOf(*canvas.GetGameObject()).GetSizeDelta().x, 1000.0f);
    EXPECT_EQ(RectOf(*canvas.GetGameObject()).GetSizeDelta().y, 500.0f);
}

TEST_F(CanvasTest, SortingRootsOrderByModeThenPlaneDistanceOrSortingOrderThenInstanceId)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0));
    Canvas& world = MakeCanvas("World", RenderModeWorld);
    Canvas& near = MakeCanvas("Near", RenderModeCamera);
    near.m_Camera = PPtr<Camera>(&camera);
    near.m_PlaneDistance = 20;
    Canvas& far = MakeCanvas("Far", RenderModeCamera);
    far.m_Camera = PPtr<Camera>(&camera);
    far.m_PlaneDistance = 50;
    Canvas& first = MakeCanvas("First", RenderModeOverlay);
    Canvas& second = MakeCanvas("Second", RenderModeOverlay);
    Canvas& front = MakeCanvas("Front", RenderModeOverlay);
    front.SetSortingOrder(-5);
    CanvasManager& manager = *GetCanvasManager();
    manager.SortSortingRoots();
    // Equal sorting orders: the lower instance id first.
    Canvas* lower = first.GetInstanceID() < second.GetInstanceID() ? &first : &second;
    Canvas* higher = lower == &first ? &second : &first;
    const std::vector<Canvas*> expected = {&front, lower, higher, &far, &near, &world};
    EXPECT_EQ(manager.SortingRoots(), expected);
    EXPECT_EQ(lower->GetRenderOrder(), 1);
}

TEST_F(CanvasTest, ANestedCanvasSortsWithItsParentUntilItOverridesSorting)
{
    Canvas& root = MakeCanvas("Root", RenderModeOverlay);
    Canvas& nested = MakeCanvas("Nested", RenderModeOverlay, root.GetGameObject());
    CanvasManager& manager = *GetCanvasManager();
    ASSERT_EQ(nested.m_ParentCanvas, &root);
    EXPECT_EQ(nested.GetRenderOrder(), int(manager.SortingRoots().size()));
    EXPECT_EQ(root.m_Children, std::vector<Canvas*>{&nested});

    // Refused: a nested, non-overriding canvas owns no sorting layer; a root has nothing to
    // override.
    nested.m_RenderMode = RenderModeWorld;
    root.m_RenderMode = RenderModeWorld;
    nested.SetSortingLayerID(7);
    EXPECT_EQ(nested.m_SortingLayerID, 0);
    root.SetOverrideSorting(true);
    EXPECT_FALSE(root.m_OverrideSorting);

    nested.SetOverrideSorting(true);
    EXPECT_TRUE(manager.Contains(&nested));
    EXPECT_TRUE(root.m_Children.empty());
    nested.SetOverrideSorting(false);
    EXPECT_FALSE(manager.Contains(&nested));
    EXPECT_EQ(root.m_Children, std::vector<Canvas*>{&nested});
}

TEST_F(CanvasTest, DisablingTheParentCanvasMakesTheNestedOneARoot)
{
    Canvas& root = MakeCanvas("Root", RenderModeOverlay);
    Canvas& nested = MakeCanvas("Nested", RenderModeOverlay, root.GetGameObject());
    ASSERT_EQ(nested.m_ParentCanvas, &root);
    root.SetEnabled(false);
    EXPECT_EQ(nested.m_ParentCanvas, nullptr);
    EXPECT_TRUE(GetCanvasManager()->Contains(&nested));
    EXPECT_FALSE(GetCanvasManager()->Contains(&root));
    root.SetEnabled(true);
    EXPECT_EQ(nested.m_ParentCanvas, &root);
    EXPECT_FALSE(GetCanvasManager()->Contains(&nested));
}

TEST_F(CanvasTest, ConsistencyClampsTheScaleFactorAndTheBucketSizeOnReactivation)
{
    Canvas& canvas = MakeCanvas("Canvas", RenderModeOverlay);
    canvas.m_ScaleFactor = 0.0f;
    canvas.CheckConsistency();
    EXPECT_EQ(canvas.m_ScaleFactor, 0.001f);
    canvas.m_SortingBucketNormalizedSize = 4.0f;
    canvas.ActivateAfterLoad(0x10);
    EXPECT_EQ(canvas.m_SortingBucketNormalizedSize, 1.0f);
}
