#include "Runtime/UI/RectTransformUtility.h"
#include "tests/Runtime/UI/CanvasTestFixture.h"

using namespace UI;

class RectTransformUtilityTest : public CanvasTest
{
protected:
    // A 100 x 50 rect centred on its world position (300, 200).
    RectTransform& Box()
    {
        GameObject& gameObject = MakeUI("Box", nullptr, "CanvasRenderer");
        RectTransform& rect = RectOf(gameObject);
        rect.SetSizeDelta(Vector2f(100, 50));
        rect.SetLocalPosition(Vector3f(300, 200, 0));
        return rect;
    }
};

TEST_F(RectTransformUtilityTest, ScreenPointsInTheWorldPlaneCountEdgesAsInside)
{
    RectTransform& rect = Box();
    const struct
    {
        Vector2f point;
        bool inside;
    } kCases[] = {{{300, 200}, true}, {{250, 200}, true}, {{350, 225}, true},
                  {{249.5f, 200}, false}, {{300, 226}, false}};
    for (const auto& c : kCases)
        EXPECT_EQ(RectTransformUtility::ContainsScreenPoint(c.point, &rect, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
    EXPECT_FALSE(RectTransformUtility::ContainsScreenPoint(Vector2f(0, 0), nullptr, nullptr));
}

TEST_F(RectTransformUtilityTest, SnappingFollowsThePixelGridOfAPixelPerfectCanvasOnly)
{
    Canvas& canvas = MakeCanvas("Canvas", RenderModeOverlay);
    canvas.SetScaleFactor(2.0f);
    GameObject& child = MakeUI("Child", canvas.GetGameObject(), "CanvasRenderer");
    RectTransform& rect = RectOf(child);
    const Rectf& canvasRect = RectOf(*canvas.GetGameObject()).GetRect();
    const Vector2f point(canvasRect.x + 10.3f, canvasRect.y + 4.2f);
    // Not pixel perfect: unchanged.
    Vector2f adjusted = RectTransformUtility::PixelAdjustPoint(point, &rect, &canvas);
    EXPECT_FLOAT_EQ(adjusted.x, point.x);
    canvas.m_PixelPerfect = true;
    adjusted = RectTransformUtility::PixelAdjustPoint(point, &rect, &canvas);
    EXPECT_NEAR(adjusted.x - canvasRect.x, 10.5f, 1e-3f);
    EXPECT_NEAR(adjusted.y - canvasRect.y, 4.0f, 1e-3f);
    // A world canvas never snaps.
    canvas.m_RenderMode = RenderModeWorld;
    adjusted = RectTransformUtility::PixelAdjustPoint(point, &rect, &canvas);
    EXPECT_FLOAT_EQ(adjusted.x, point.x);
    EXPECT_EQ(RectTransformUtility::PixelAdjustRect(&rect, &canvas), rect.GetRect());
    EXPECT_EQ(RectTransformUtility::PixelAdjustRect(nullptr, &canvas), Rectf());
    EXPECT_EQ(RectTransformUtility::PixelAdjustPoint(point, nullptr, &canvas).x, point.x);
}
