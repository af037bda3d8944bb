#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"
#include "ScriptApi/VeltaEngine/RectTransformUtility.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <vector>

// The RectTransform and RectTransformUtility script classes: edge placement, resizing, corner
// offsets and corners over the engine's stored values, layout mirroring and transposing, screen
// points against rectangles, and the engine's request to reapply driven values.
namespace
{
using Quenix::Ref;
using ScriptRect = VeltaEngine::RectTransform;
using Utility = VeltaEngine::RectTransformUtility;
using VeltaEngine::Vector2;
using VeltaEngine::Vector3;

class RectTransformScriptTest : public UIScriptTest
{
protected:
    void TearDown() override
    {
        ScriptRect::reapplyRequested = nullptr;
        UIScriptTest::TearDown();
    }
    Ref<ScriptRect> MakeRect(const char* name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeUI(name, parent);
        return Script<ScriptRect>(&RectOf(gameObject));
    }
    static GameObject* GameObjectOf(const Ref<ScriptRect>& rect)
    {
        return static_cast<UI::RectTransform*>(ManagedObjectNativePointer(rect.Get()))->GetGameObject();
    }
};

void ExpectNear(const Vector2& actual, const Vector2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

std::vector<Ref<ScriptRect>> g_Reapplied;

void RecordReapply(Ref<ScriptRect> rect)
{
    g_Reapplied.push_back(rect);
}

TEST_F(RectTransformScriptTest, PlacingAtAnEdgeAnchorsAndInsetsAlongItsAxis)
{
    struct Case
    {
        std::int32_t edge;
        int axis;
        float anchor;
        float anchored;
    };
    // Pivot 0.5, inset 10, size 100.
    const Case cases[] = {
        {ScriptRect::Left, 0, 0.0f, 60.0f},
        {ScriptRect::Right, 0, 1.0f, -60.0f},
        {ScriptRect::Top, 1, 1.0f, -60.0f},
        {ScriptRect::Bottom, 1, 0.0f, 60.0f},
    };
    for (const Case& c : cases)
    {
        Ref<ScriptRect> rect = MakeRect("Placed");
        rect->PlaceAtParentEdge(c.edge, 10.0f, 100.0f);
        EXPECT_FLOAT_EQ(rect->get_anchorMin().GetByIndex(c.axis), c.anchor) << c.edge;
        EXPECT_FLOAT_EQ(rect->get_anchorMax().GetByIndex(c.axis), c.anchor) << c.edge;
        EXPECT_FLOAT_EQ(rect->get_sizeDelta().GetByIndex(c.axis), 100.0f) << c.edge;
        EXPECT_FLOAT_EQ(rect->get_anchoredPosition().GetByIndex(c.axis), c.anchored) << c.edge;
    }
}

TEST_F(RectTransformScriptTest, ResizingKeepsTheAnchorsAgainstTheParentRect)
{
    // Without a rect-transform parent the parent size is zero.
    Ref<ScriptRect> root = MakeRect("Root");
    root->set_sizeDelta(Vector2(400, 200));
    root->ResizeKeepingAnchors(ScriptRect::Horizontal, 150.0f);
    EXPECT_FLOAT_EQ(root->get_sizeDelta().x, 150.0f);

    root->set_sizeDelta(Vector2(400, 200));
    Ref<ScriptRect> child = MakeRect("Child", GameObjectOf(root));
    child->set_anchorMin(Vector2(0.25f, 0.0f));
    child->set_anchorMax(Vector2(0.75f, 1.0f));
    child->ResizeKeepingAnchors(ScriptRect::Horizontal, 300.0f);
    EXPECT_FLOAT_EQ(child->get_sizeDelta().x, 300.0f - 400.0f * 0.5f);
    child->ResizeKeepingAnchors(ScriptRect::Vertical, 50.0f);
    EXPECT_FLOAT_EQ(child->get_sizeDelta().y, 50.0f - 200.0f);
    EXPECT_EQ(RaisedBy([&] { child->ResizeKeepingAnchors(2, 1.0f); }).first, "IndexOutOfRangeException");
    EXPECT_FLOAT_EQ(child->get_sizeDelta().y, -150.0f);
}

TEST_F(RectTransformScriptTest, CornerOffsetsMoveOneCornerAndKeepTheOther)
{
    Ref<ScriptRect> rect = MakeRect("Rect");
    rect->set_pivot(Vector2(0.25f, 0.75f));
    rect->set_sizeDelta(Vector2(80, 40));
    rect->set_anchoredPosition(Vector2(5, -3));
    const Vector2 one(1, 1);
    auto minCorner = [&] {
        const Vector2 p = rect->get_pivot();
        const Vector2 s = rect->get_sizeDelta();
        return Vector2::Subtract(rect->get_anchoredPosition(), Vector2(s.x * p.x, s.y * p.y));
    };
    auto maxCorner = [&] {
        const Vector2 p = rect->get_pivot();
        const Vector2 s = rect->get_sizeDelta();
        return Vector2::Add(rect->get_anchoredPosition(), Vector2(s.x * (one.x - p.x), s.y * (one.y - p.y)));
    };

    const Vector2 maxBefore = maxCorner();
    rect->set_minCornerOffset(Vector2(-30, -20));
    ExpectNear(minCorner(), Vector2(-30, -20));
    ExpectNear(maxCorner(), maxBefore);

    const Vector2 minBefore = minCorner();
    rect->set_maxCornerOffset(Vector2(70, 35));
    ExpectNear(maxCorner(), Vector2(70, 35));
    ExpectNear(minCorner(), minBefore);
}

TEST_F(RectTransformScriptTest, CornersNeedFourSlots)
{
    Ref<ScriptRect> rect = MakeRect("Rect");
    rect->set_sizeDelta(Vector2(100, 50));
    Quenix::Array<Vector3> five = Quenix::Array<Vector3>::New(5);
    five[4] = Vector3(9, 9, 9);
    rect->GetCornersInLocal(five);
    const Vector3 expected[] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(five[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(five[i].y, expected[i].y) << i;
    }
    EXPECT_FLOAT_EQ(five[4].x, 9.0f);

    Quenix::Array<Vector3> three = Quenix::Array<Vector3>::New(3);
    Logged().clear();
    rect->GetCornersInWorld(three);
    EXPECT_EQ(LoggedWith(kLogFlagError | kLogFlagScriptError).size(), 1u);
    EXPECT_FLOAT_EQ(three[0].x, 0.0f);
    rect->GetCornersInLocal(nullptr);
    EXPECT_EQ(LoggedWith(kLogFlagError | kLogFlagScriptError).size(), 2u);
}

TEST_F(RectTransformScriptTest, MirroringAndSwappingRewriteTheLayout)
{
    Ref<ScriptRect> rect = MakeRect("Rect");
    rect->set_anchorMin(Vector2(0.2f, 0.0f));
    rect->set_anchorMax(Vector2(0.5f, 1.0f));
    rect->set_pivot(Vector2(0.25f, 0.5f));
    rect->set_anchoredPosition(Vector2(10, 5));

    Utility::MirrorLayoutOnAxis(rect.Get(), 0, true, false);
    ExpectNear(rect->get_pivot(), Vector2(0.75f, 0.5f));
    ExpectNear(rect->get_anchoredPosition(), Vector2(10, 5));
    Utility::MirrorLayoutOnAxis(rect.Get(), 0, true, false);

    Utility::MirrorLayoutOnAxis(rect.Get(), 0, false, false);
    ExpectNear(rect->get_anchorMin(), Vector2(0.5f, 0.0f));
    ExpectNear(rect->get_anchorMax(), Vector2(0.8f, 1.0f));
    ExpectNear(rect->get_pivot(), Vector2(0.75f, 0.5f));
    ExpectNear(rect->get_anchoredPosition(), Vector2(-10, 5));

    // Recursion reaches rect-transform children and stops at plain transforms.
    Ref<ScriptRect> child = MakeRect("Child", GameObjectOf(rect));
    child->set_pivot(Vector2(0.1f, 0.2f));
    child->set_sizeDelta(Vector2(30, 60));
    Utility::SwapLayoutAxes(rect.Get(), false, true);
    ExpectNear(child->get_pivot(), Vector2(0.2f, 0.1f));
    ExpectNear(child->get_sizeDelta(), Vector2(60, 30));
    Utility::SwapLayoutAxes(rect.Get(), false, true);
    ExpectNear(child->get_pivot(), Vector2(0.1f, 0.2f));
    ExpectNear(rect->get_anchorMin(), Vector2(0.5f, 0.0f));
    ExpectNear(rect->get_anchoredPosition(), Vector2(-10, 5));

    // Null does nothing.
    Utility::MirrorLayoutOnAxis(nullptr, 0, false, true);
    Utility::SwapLayoutAxes(nullptr, false, true);
}

TEST_F(RectTransformScriptTest, ScreenPointsMeetTheRectangleWithoutACamera)
{
    Ref<ScriptRect> rect = MakeRect("Rect");
    rect->set_sizeDelta(Vector2(100, 50));
    Vector3 world;
    EXPECT_TRUE(Utility::ScreenToWorldInRect(rect.Get(), Vector2(120, 40), nullptr, world));
    EXPECT_FLOAT_EQ(world.x, 120.0f);
    EXPECT_FLOAT_EQ(world.y, 40.0f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);
    Vector2 local;
    EXPECT_TRUE(Utility::ScreenToLocalInRect(rect.Get(), Vector2(20, -5), nullptr, local));
    ExpectNear(local, Vector2(20, -5));

    EXPECT_TRUE(Utility::RectangleContainsScreenPoint(rect.Get(), Vector2(49, 24), nullptr));
    EXPECT_TRUE(Utility::RectangleContainsScreenPoint(rect.Get(), Vector2(50, 0), nullptr));
    EXPECT_FALSE(Utility::RectangleContainsScreenPoint(rect.Get(), Vector2(51, 0), nullptr));
    EXPECT_FALSE(Utility::RectangleContainsScreenPoint(nullptr, Vector2(0, 0), nullptr));

    // Without a pixel-perfect canvas points and rects come back unchanged; a null rect is zero.
    ExpectNear(Utility::PixelAdjustPoint(Vector2(1.3f, 2.7f), rect.Get(), nullptr), Vector2(1.3f, 2.7f));
    EXPECT_FLOAT_EQ(Utility::PixelAdjustRect(rect.Get(), nullptr).get_width(), 100.0f);
    EXPECT_FLOAT_EQ(Utility::PixelAdjustRect(nullptr, nullptr).get_width(), 0.0f);
}

TEST_F(RectTransformScriptTest, TheEngineAsksScriptsToReapplyDrivenValues)
{
    Ref<ScriptRect> rect = MakeRect("Rect");
    g_Reapplied.clear();
    ScriptRect::add_reapplyRequested(ScriptRect::DrivenPropertiesReapplier::Bind<&RecordReapply>());
    auto* native = static_cast<UI::RectTransform*>(ManagedObjectNativePointer(rect.Get()));
    native->ActivateAfterLoad(0);
    ASSERT_EQ(g_Reapplied.size(), 1u);
    EXPECT_EQ(g_Reapplied[0].Get(), rect.Get());

    ScriptRect::remove_reapplyRequested(ScriptRect::DrivenPropertiesReapplier::Bind<&RecordReapply>());
    native->ActivateAfterLoad(0);
    EXPECT_EQ(g_Reapplied.size(), 1u);
    g_Reapplied.clear();
}
} // namespace
