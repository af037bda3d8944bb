#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr std::int64_t kMouseDown = 0, kMouseMove = 2, kKeyDown = 4, kRepaint = 7, kLayout = 8,
                       kUsed = 12;

// What a stand-in GUI behaviour does when its "OnGUI" runs, and what it saw.
struct FakeGUI
{
    bool layout = false;
    std::int32_t mask = 1;
    std::int64_t usesType = -1;
    std::int32_t depth = 1;
    int focusables = 0;
    BehaviourGUIData data;
    struct Call
    {
        std::int64_t type;
        int layoutFlag;
        Vector2f mouse;
    };
    std::vector<Call> calls;
    std::vector<std::int64_t> Types() const
    {
        std::vector<std::int64_t> types;
        for (const Call& call : calls)
            types.push_back(call.type);
        return types;
    }
};

std::map<const Behaviour*, FakeGUI*> s_Fakes;
std::vector<const Behaviour*> s_Order;

const GUIBehaviourCalls kFakeCalls = {
    [](Behaviour& behaviour, int layoutFlag, int, int display)
    {
        FakeGUI& fake = *s_Fakes.at(&behaviour);
        IMGUIState& state = *GetIMGUIState(display);
        fake.calls.push_back({state.event->type, layoutFlag, state.event->position});
        s_Order.push_back(&behaviour);
        state.BeginBehaviour(fake.data);
        for (int i = 0; i < fake.focusables; ++i)
            GetControlID(state, 10 + i, 1, Rectf(), false);
        state.depth = fake.depth;
        state.EndBehaviour();
        if (state.event->type == fake.usesType)
            state.event->type = kUsed;
        return state.event->type == kUsed;
    },
    [](const Behaviour& behaviour) { return s_Fakes.at(&behaviour)->layout; },
    [](const Behaviour& behaviour) { return s_Fakes.at(&behaviour)->mask; },
    [](Behaviour& behaviour) { return &s_Fakes.at(&behaviour)->data; },
};

class IMGUIDispatcherTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The engine's event queue is made by the runtime start.
        RunInitFunctions();
        CreateIMGUIStates();
        SetGUIBehaviourCalls(kFakeCalls);
        GetGUIEventManager()->Clear();
        m_Dispatcher = std::make_unique<IMGUIDispatcher>();
    }
    void TearDown() override
    {
        m_Dispatcher.reset();
        m_Nodes.clear();
        s_Fakes.clear();
        s_Order.clear();
        SetGUIBehaviourCalls(GUIBehaviourCalls());
        GetGUIEventManager()->Clear();
        DestroyIMGUIStates();
        CameraTest::TearDown();
    }

    // A behaviour in the dispatcher's list, acting as `fake` says.
    const Behaviour& Add(FakeGUI& fake)
    {
        Behaviour* behaviour = &MakeCamera("gui", Vector3f(0, 0, 0));
        s_Fakes[behaviour] = &fake;
        m_Nodes.push_back(std::make_unique<BehaviourListNode>(behaviour));
        m_Dispatcher->AddGUIBehaviour(*m_Nodes.back());
        return *behaviour;
    }

    static void Queue(std::int64_t type, float x = 0, float y = 0, int display = 0,
                      std::uint16_t character = 0, int modifiers = 0)
    {
        InputEvent event(display);
        event.type = type;
        event.position = Vector2f(x, y);
        event.character = character;
        event.modifiers = modifiers;
        GetGUIEventManager()->QueueEvent(event);
    }

    static std::vector<std::int64_t> QueuedTypes()
    {
        std::vector<std::int64_t> types;
        GUIEventManager& queue = *GetGUIEventManager();
        for (std::int32_t i = 0; i < queue.GetEventCount(); ++i)
            types.push_back(queue.GetEventAt(i).type);
        return types;
    }

    std::unique_ptr<IMGUIDispatcher> m_Dispatcher;
    std::vector<std::unique_ptr<BehaviourListNode>> m_Nodes;
};

using Types = std::vector<std::int64_t>;
} // namespace

TEST_F(IMGUIDispatcherTest, InputEventsReachBehavioursUntilOneUsesThem)
{
    FakeGUI plain, layout;
    plain.usesType = kMouseDown;
    layout.layout = true;
    Add(plain);
    Add(layout);
    Queue(kMouseDown, 5, 5);
    Queue(kMouseMove, 6, 6);
    Queue(kKeyDown, 6, 6, 0, 'a');
    m_Dispatcher->ProcessInputEvents();

    EXPECT_EQ(plain.Types(), (Types{kMouseDown, kKeyDown}));
    // The used mouse-down gives the layout behaviour its layout pass only; mouse moves are
    // never dispatched.
    EXPECT_EQ(layout.Types(), (Types{kLayout, kLayout, kKeyDown}));
    EXPECT_EQ(plain.calls[0].layoutFlag, 0);
    EXPECT_EQ(layout.calls[2].layoutFlag, 1);
    // Used events leave the queue; the others stay.
    EXPECT_EQ(QueuedTypes(), (Types{kMouseMove, kKeyDown}));
}

TEST_F(IMGUIDispatcherTest, LayoutBehavioursGetEventsFrontFirstAndRepaintBackFirst)
{
    FakeGUI back, front;
    back.layout = front.layout = true;
    back.depth = 5;
    front.depth = 0;
    front.usesType = kMouseDown;
    const Behaviour& backBehaviour = Add(back);
    const Behaviour& frontBehaviour = Add(front);
    Queue(kMouseDown, 12, 34);
    m_Dispatcher->ProcessInputEvents();
    EXPECT_EQ(front.Types(), (Types{kLayout, kMouseDown}));
    EXPECT_TRUE(QueuedTypes().empty());
    EXPECT_EQ(back.Types(), (Types{kLayout}));

    // The repaint starts from the newest queued event of the display.
    GetGUIEventManager()->Clear();
    s_Order.clear();
    back.calls.clear();
    m_Dispatcher->RepaintDisplay(0);
    ASSERT_EQ(back.Types(), (Types{kLayout, kRepaint}));
    EXPECT_EQ(back.calls[1].mouse.x, 12);
    EXPECT_EQ(back.calls[1].mouse.y, 34);
    ASSERT_EQ(s_Order.size(), 4u);
    EXPECT_EQ(s_Order[2], &backBehaviour);
    EXPECT_EQ(s_Order[3], &frontBehaviour);
}

TEST_F(IMGUIDispatcherTest, AMouseDownNobodyUsesDropsTheKeyboardFocus)
{
    FakeGUI layout;
    layout.layout = true;
    Add(layout);
    struct Case
    {
        std::int64_t type;
        std::int32_t focusAfter;
    };
    for (const Case& c : {Case{kKeyDown, 5}, Case{kMouseDown, 0}})
    {
        m_Dispatcher->Focus(0).keyboardControl = 5;
        GetGUIEventManager()->Clear();
        Queue(c.type, 1, 1, 0, c.type == kKeyDown ? 'x' : 0);
        m_Dispatcher->ProcessInputEvents();
        EXPECT_EQ(m_Dispatcher->Focus(0).keyboardControl, c.focusAfter) << c.type;
    }
}

TEST_F(IMGUIDispatcherTest, BehavioursSeeOnlyTheDisplaysOfTheirMask)
{
    FakeGUI second;
    second.mask = 1 << 1;
    Add(second);
    Queue(kKeyDown, 0, 0, 0, 'a');
    Queue(kKeyDown, 0, 0, 1, 'b');
    m_Dispatcher->ProcessInputEvents();
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(second.Types(), (Types{kKeyDown}));
    m_Dispatcher->RepaintDisplay(0);
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST_F(IMGUIDispatcherTest, TabAndShiftTabMoveTheFocusAcrossBehaviours)
{
    FakeGUI first, second;
    first.layout = second.layout = true;
    first.focusables = 2;
    second.focusables = 1;
    Add(first);
    Add(second);
    struct Step
    {
        int modifiers;
        std::int32_t focus;
    };
    // Ids: 1 and 2 in the first behaviour, 3 in the second.
    const Step steps[] = {{0, 1}, {0, 2}, {0, 3}, {0, 1}, {1, 3}, {1, 2}};
    for (const Step& step : steps)
    {
        Queue(kKeyDown, 0, 0, 0, 9, step.modifiers);
        m_Dispatcher->ProcessInputEvents();
        GetGUIEventManager()->Clear();
        EXPECT_EQ(m_Dispatcher->Focus(0).keyboardControl, step.focus);
    }
}

TEST_F(IMGUIDispatcherTest, ABehaviourLeavesTheListWhenItsNodeIsUnlinked)
{
    FakeGUI gone;
    Add(gone);
    m_Nodes.back()->Unlink();
    Queue(kKeyDown, 0, 0, 0, 'a');
    m_Dispatcher->ProcessInputEvents();
    EXPECT_TRUE(gone.calls.empty());
}

class IMGUIModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { IMGUIModule::Startup(); }
    void TearDown() override { IMGUIModule::Shutdown(); }
};

TEST_F(IMGUIModuleTest, StartupPublishesTheModuleAndItsHooksAndShutdownTakesThemBack)
{
    ASSERT_NE(GetIIMGUIInterface(), nullptr);
    EXPECT_NE(GetIMGUIDispatcher(), nullptr);
    EXPECT_NE(PlayerLoopSlotTable[kPlayerLoopSlotGUIInput], nullptr);
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
    {
        ASSERT_NE(GetIMGUIState(display), nullptr);
        EXPECT_EQ(GetIMGUIState(display)->event->type, InputEvent::kNotSet);
        EXPECT_EQ(GetIMGUIState(display)->event->display, display);
    }
    IMGUIModule::Shutdown();
    EXPECT_EQ(GetIIMGUIInterface(), nullptr);
    EXPECT_EQ(GetIMGUIDispatcher(), nullptr);
    EXPECT_EQ(PlayerLoopSlotTable[kPlayerLoopSlotGUIInput], nullptr);
    EXPECT_EQ(GetIMGUIState(0), nullptr);
}

TEST_F(IMGUIModuleTest, OnGUIDoesNotRunWhileSuspendedOrWithoutAScriptObject)
{
    BehaviourGUIData data;
    IIMGUI& gui = *GetIIMGUIInterface();
    // No object has this id, so there is no script object to call.
    EXPECT_FALSE(gui.RunOnGUI(0, &data, 1, 0, nullptr, nullptr, 123456));
    EXPECT_EQ(GetIMGUIState(0)->guiDepth, 0);
    SuspendIMGUI();
    EXPECT_EQ(GetIMGUISharedControls()->suspended, 1);
    EXPECT_FALSE(gui.RunOnGUI(0, &data, 1, 0, nullptr, nullptr, 123456));
    ResumeIMGUI();
    EXPECT_EQ(GetIMGUISharedControls()->suspended, 0);
    // Without a script class the "OnGUI" events come from display 0 only.
    EXPECT_EQ(gui.GetGUITargetDisplayMask(nullptr), 1);
}
