#include "Runtime/IMGUI/GUIWindows.h"
#include "tests/Runtime/IMGUI/IMGUITestFixture.h"

#include <string>

namespace
{
constexpr std::int64_t kMouseDown = 0, kRepaint = 7, kLayout = 8;

// A display with windows that record the passes their functions ran in.
class GUIWindowTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        State().windows = new GUIWindowList();
    }

    GUIWindowList& Windows() { return *State().windows; }

    // A window as its declaration leaves it: in the list, used this frame, with a function.
    GUIWindow& Declare(std::int32_t id, const Rectf& rect)
    {
        GUIWindow* window = Windows().Find(id);
        if (window == nullptr)
        {
            window = new GUIWindow();
            window->id = id;
            window->order = std::int32_t(Windows().windows.size());
            Windows().windows.push_back(window);
        }
        window->rect = rect;
        window->used = 1;
        window->function = [this](GUIWindow& w) {
            m_Log += std::to_string(w.id) + (State().depth == 1 ? "" : "?");
            // The content sees its window's coordinates.
            m_LastMouse = State().event->position;
        };
        return *window;
    }

    void Event(std::int64_t type, float x, float y) { *State().event = MakeEvent(type, x, y); }

    std::string m_Log;
    Vector2f m_LastMouse{0, 0};
};
} // namespace

TEST_F(GUIWindowTest, AClickBringsTheWindowUnderTheMouseToTheFrontAndFocusesIt)
{
    Declare(1, {0, 0, 100, 100});
    Declare(2, {50, 50, 100, 100});
    Event(kMouseDown, 120, 120); // only window 2 lies there
    BeginWindows(State(), true);
    EXPECT_EQ(m_Log, "2");
    EXPECT_FLOAT_EQ(m_LastMouse.x, 70);
    EXPECT_FLOAT_EQ(m_LastMouse.y, 70);
    EXPECT_EQ(Windows().focusedWindowID, 2);
    ASSERT_EQ(Windows().windows.size(), 2u);
    EXPECT_EQ(Windows().windows[0]->id, 2);
    EXPECT_EQ(FindFocusedWindow(State())->id, 2);

    // Where both overlap, the front one takes the click.
    m_Log.clear();
    Declare(1, {0, 0, 100, 100});
    Declare(2, {50, 50, 100, 100});
    Event(kMouseDown, 60, 60);
    BeginWindows(State(), true);
    EXPECT_EQ(m_Log, "2");

    // A click on no window drops the focus.
    Event(kMouseDown, 500, 500);
    BeginWindows(State(), true);
    EXPECT_EQ(Windows().focusedWindowID, -1);
}

TEST_F(GUIWindowTest, RepaintDrawsBackToFrontAndForgetsTheFunctions)
{
    Declare(1, {0, 0, 10, 10});
    Declare(2, {20, 0, 10, 10});
    Declare(3, {40, 0, 10, 10});
    Event(kRepaint, 1, 1);
    BeginWindows(State(), true);
    EndWindows(State(), true);
    EXPECT_EQ(m_Log, "321");
    // Each frame declares its windows again.
    m_Log.clear();
    EndWindows(State(), true);
    EXPECT_EQ(m_Log, "");
}

TEST_F(GUIWindowTest, TheLayoutPassDropsWindowsThatWereNotDeclared)
{
    Declare(1, {0, 0, 10, 10});
    Declare(2, {20, 0, 10, 10});
    Windows().focusedWindowID = 2;
    Event(kLayout, 0, 0);
    // The layout pass starts by clearing the used marks; only window 1 is declared again.
    BeginWindows(State(), true);
    Declare(1, {0, 0, 10, 10});
    EndWindows(State(), true);
    EXPECT_EQ(m_Log, "1");
    ASSERT_EQ(Windows().windows.size(), 1u);
    EXPECT_EQ(Windows().windows[0]->id, 1);
    EXPECT_EQ(Windows().focusedWindowID, -1);
}

TEST_F(GUIWindowTest, WindowRectsAreReadAndMovedById)
{
    Declare(4, {1, 2, 3, 4});
    MoveGUIWindow(State(), 4, {5, 6, 7, 8});
    EXPECT_EQ(GetGUIWindowRect(State(), 4), (Rectf{5, 6, 7, 8}));
    EXPECT_EQ(Windows().Find(4)->moved, 1);
    EXPECT_EQ(GetGUIWindowRect(State(), 99), Rectf());
    MoveGUIWindow(State(), 99, {5, 6, 7, 8});
    // Without a window list nothing is found.
    DestroyGUIWindowList(State().windows);
    State().windows = nullptr;
    EXPECT_EQ(GetGUIWindowRect(State(), 4), Rectf());
}

TEST_F(GUIWindowTest, AModalWindowTakesEveryPointerEvent)
{
    Declare(1, {0, 0, 100, 100});
    auto* modal = new GUIWindow();
    modal->id = 9;
    modal->rect = {300, 300, 50, 50};
    modal->used = 1;
    modal->function = [this](GUIWindow& w) { m_Log += std::to_string(w.id); };
    Windows().modalWindow = modal;
    EXPECT_TRUE(HasModalWindow(State()));
    Event(kMouseDown, 10, 10); // over window 1
    BeginWindows(State(), false);
    EXPECT_EQ(m_Log, "9");
    // Behind a modal window the click goes to nothing else.
    EXPECT_EQ(State().event->type, InputEvent::kNotSet);
}
