#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/UI/CanvasGroup.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/Canvas.h"
#include "ScriptApi/VeltaEngine/CanvasGroup.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The Canvas and CanvasGroup script classes over engine canvases: settings on the root or the
// nearest overriding canvas, the setters' repairs, and the event the engine raises before the
// canvases render.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptCanvas = VeltaEngine::Canvas;
using ScriptGroup = VeltaEngine::CanvasGroup;

class CanvasScriptTest : public UIScriptTest
{
protected:
    void TearDown() override
    {
        ScriptCanvas::BeforeCanvasRender = nullptr;
        UIScriptTest::TearDown();
    }

    UI::Canvas& MakeCanvas(const char* name, int mode, GameObject* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "RectTransform", "Canvas", nullptr);
        auto& canvas = Get<UI::Canvas>(*gameObject);
        canvas.m_RenderMode = mode;
        if (parent != nullptr)
            RectOf(*gameObject).SetParent(&RectOf(*parent), Transform::kLocalValuesStay);
        else
            m_GameObjects.push_back(gameObject);
        gameObject->Activate();
        return canvas;
    }
};

std::vector<std::string> g_Calls;

void First()
{
    g_Calls.push_back("first");
}

void Second()
{
    g_Calls.push_back("second");
}

void Throws()
{
    g_Calls.push_back("throws");
    Quenix::Throw<System::InvalidOperationException>("from a canvas handler"_qs);
}

TEST_F(CanvasScriptTest, RootSettingsAreReadAndRepairedThroughTheRoot)
{
    UI::Canvas& root = MakeCanvas("Root", UI::RenderModeOverlay);
    UI::Canvas& nested = MakeCanvas("Nested", UI::RenderModeWorld, root.GetGameObject());
    Ref<ScriptCanvas> script = Script<ScriptCanvas>(&nested);

    EXPECT_FALSE(script->get_isRootCanvas());
    EXPECT_EQ(script->get_rootCanvas().Get(), Script<ScriptCanvas>(&root).Get());
    EXPECT_EQ(script->get_renderMode(), UI::RenderModeOverlay);

    struct ScaleCase
    {
        float set;
        float expected;
    };
    const ScaleCase cases[] = {
        {2.0f, 2.0f},
        {0.0f, 1e-4f},
        {-3.0f, 1e-4f},
        {std::numeric_limits<float>::quiet_NaN(), 1e-4f},
    };
    for (const ScaleCase& c : cases)
    {
        script->set_scaleFactor(c.set);
        EXPECT_FLOAT_EQ(root.m_ScaleFactor, c.expected) << c.set;
        EXPECT_FLOAT_EQ(script->get_scaleFactor(), c.expected) << c.set;
    }
    script->set_referencePixelsPerUnit(0.0f);
    EXPECT_FLOAT_EQ(root.m_ReferencePixelsPerUnit, 1e-4f);
    EXPECT_FLOAT_EQ(script->get_referencePixelsPerUnit(), 1e-4f);
}

TEST_F(CanvasScriptTest, SortingGoesToTheNearestOverridingCanvas)
{
    UI::Canvas& root = MakeCanvas("Root", UI::RenderModeOverlay);
    UI::Canvas& nested = MakeCanvas("Nested", UI::RenderModeWorld, root.GetGameObject());
    Ref<ScriptCanvas> rootScript = Script<ScriptCanvas>(&root);
    Ref<ScriptCanvas> nestedScript = Script<ScriptCanvas>(&nested);

    // Cut to 16 bits and read back sign-extended.
    rootScript->set_sortingOrder(40000);
    EXPECT_EQ(rootScript->get_sortingOrder(), -25536);

    // A nested canvas without override sorting reads its parent's order and ignores its own.
    nestedScript->set_sortingOrder(7);
    EXPECT_EQ(nestedScript->get_sortingOrder(), -25536);
    EXPECT_EQ(nested.m_SortingOrder, 0);

    // Override sorting is refused on a root canvas.
    rootScript->set_overrideSorting(true);
    EXPECT_FALSE(rootScript->get_overrideSorting());

    nestedScript->set_overrideSorting(true);
    EXPECT_TRUE(nestedScript->get_overrideSorting());
    nestedScript->set_sortingOrder(7);
    EXPECT_EQ(nestedScript->get_sortingOrder(), 7);

    // An overlay canvas keeps its sorting layer.
    rootScript->set_sortingLayerID(12345);
    EXPECT_EQ(rootScript->get_sortingLayerID(), 0);
}

TEST_F(CanvasScriptTest, ACameraCanvasWithoutItsCameraRendersAsOverlay)
{
    GameObject* cameraObject = CreateGameObjectWithHideFlags("Camera", true, 0, "Transform", "Camera", nullptr);
    m_GameObjects.push_back(cameraObject);
    UI::Canvas& canvas = MakeCanvas("Canvas", UI::RenderModeCamera);
    canvas.m_Camera = PPtr<Camera>(Get<Camera>(*cameraObject).GetInstanceID());
    Ref<ScriptCanvas> script = Script<ScriptCanvas>(&canvas);
    EXPECT_EQ(script->get_renderMode(), UI::RenderModeCamera);
    EXPECT_EQ(script->get_worldCamera().Get(), GetOrCreateManagedWrapper(&Get<Camera>(*cameraObject)));

    m_GameObjects.erase(m_GameObjects.begin());
    DestroyGameObjectHierarchy(*cameraObject);
    EXPECT_EQ(script->get_renderMode(), UI::RenderModeOverlay);
    EXPECT_EQ(script->get_worldCamera().Get(), nullptr);
}

TEST_F(CanvasScriptTest, TheDefaultMaterialIsMadeOnceHiddenAndNamed)
{
    Ref<VeltaEngine::Material> first = ScriptCanvas::GetDefaultCanvasMaterial();
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first.Get(), ScriptCanvas::GetDefaultCanvasMaterial().Get());
    Object* native = ManagedObjectNativePointer(first.Get());
    EXPECT_STREQ(native->GetName(), "Default UI Material");
    EXPECT_EQ(native->GetHideFlags(), 61u);
    Ref<VeltaEngine::Material> etc1 = ScriptCanvas::GetETC1SupportedCanvasMaterial();
    EXPECT_STREQ(ManagedObjectNativePointer(etc1.Get())->GetName(), "ETC1 Supported UI Material");
}

TEST_F(CanvasScriptTest, NullAndDestroyedReceiversRaise)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags("Gone", true, 0, "RectTransform", "Canvas", nullptr);
    Ref<ScriptCanvas> script = Script<ScriptCanvas>(&Get<UI::Canvas>(*gameObject));
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_EQ(RaisedBy([&] { script->set_sortingOrder(1); }).first, "NullReferenceException");
}

TEST_F(CanvasScriptTest, TheEngineRunsTheHandlersInTheOrderTheyWereAdded)
{
    g_Calls.clear();
    // No handler: nothing happens.
    UI::CanvasRendering::UpdateAllCanvases();
    EXPECT_TRUE(g_Calls.empty());

    const auto first = ScriptCanvas::BeforeCanvasRenderHandler::Bind<&First>();
    const auto second = ScriptCanvas::BeforeCanvasRenderHandler::Bind<&Second>();
    ScriptCanvas::add_BeforeCanvasRender(first);
    ScriptCanvas::add_BeforeCanvasRender(second);
    UI::CanvasRendering::UpdateAllCanvases();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"first", "second"}));

    // Removing a handler never added changes nothing; removing one leaves the other.
    ScriptCanvas::remove_BeforeCanvasRender(ScriptCanvas::BeforeCanvasRenderHandler::Bind<&Throws>());
    ScriptCanvas::remove_BeforeCanvasRender(first);
    g_Calls.clear();
    ScriptCanvas::ForceRebuildAll();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"second"}));

    // A throwing handler stops the chain; the engine logs the exception and carries on.
    ScriptCanvas::BeforeCanvasRender = nullptr;
    ScriptCanvas::add_BeforeCanvasRender(ScriptCanvas::BeforeCanvasRenderHandler::Bind<&Throws>());
    ScriptCanvas::add_BeforeCanvasRender(first);
    g_Calls.clear();
    UI::CanvasRendering::UpdateAllCanvases();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"throws"}));
    ASSERT_EQ(ExceptionEntries().size(), 1u);
    EXPECT_NE(ExceptionEntries()[0].text.find("from a canvas handler"), std::string::npos);
}

TEST_F(CanvasScriptTest, GroupAlphaIsClampedAndTheFlagsAreRead)
{
    GameObject& gameObject = MakeUI("Group", nullptr, "CanvasGroup");
    auto& group = Get<UI::CanvasGroup>(gameObject);
    group.m_BlocksRaycasts = false;
    group.m_IgnoreParentGroups = true;
    Ref<ScriptGroup> script = Script<ScriptGroup>(&group);

    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& [set, expected] : cases)
    {
        script->set_alpha(set);
        EXPECT_FLOAT_EQ(script->get_alpha(), expected) << set;
    }
    EXPECT_TRUE(script->get_interactable());
    EXPECT_FALSE(script->get_blocksRaycasts());
    EXPECT_TRUE(script->get_ignoreParentGroups());
    EXPECT_FALSE(script->AcceptsRaycastAt(VeltaEngine::Vector2(1, 2), nullptr));
    group.m_BlocksRaycasts = true;
    EXPECT_TRUE(script->AcceptsRaycastAt(VeltaEngine::Vector2(1, 2), nullptr));
}
} // namespace
