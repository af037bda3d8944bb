#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "tests/Runtime/IMGUI/IMGUITestFixture.h"

#include <cmath>

namespace
{
constexpr std::int64_t kMouseDown = 0, kKeyDown = 4, kScroll = 6, kRepaint = 7, kLayout = 8,
                       kNotSet = 11, kUsed = 12;

class GUIClipStackTest : public IMGUITest
{
protected:
    GUIClipStack& Clip() { return State().clip; }
    InputEvent& Event() { return *State().event; }
    void Begin(std::int64_t type, float x, float y)
    {
        Event() = MakeEvent(type, x, y);
        Clip().BeginOnGUI(Event());
    }
    void Push(const Rectf& rect, Vector2f scroll = Vector2f(0, 0))
    {
        Clip().Push(Event(), rect, scroll, Vector2f(0, 0));
        m_LastScroll = scroll;
    }
    Vector2f m_LastScroll{0, 0};
};
} // namespace

TEST_F(GUIClipStackTest, TopLevelFrameKeepsTheScreenMouseAndCoversTheWorkingArea)
{
    struct Case
    {
        Vector2f mouse;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true},
                          {{-9999, 29999}, true},
                          {{-10000, -10000}, true},
                          {{30000, 5}, false},
                          {{5, -10001}, false}};
    for (const Case& c : cases)
    {
        Begin(kMouseDown, c.mouse.x, c.mouse.y);
        EXPECT_EQ(Event().position.x, c.mouse.x);
        EXPECT_EQ(Event().position.y, c.mouse.y);
        EXPECT_EQ(Clip().MouseInsideClip(), c.inside) << c.mouse.x << "," << c.mouse.y;
    }
}

TEST_F(GUIClipStackTest, PushedRectanglesAreCutToTheirParentAndShiftTheMouse)
{
    struct Case
    {
        const char* name;
        Rectf parent;
        Rectf child;
        Rectf physical;      // of the child
        Vector2f scrollOut;  // the pushed scroll offset after the cut
        Vector2f localMouse; // of the screen point (50, 30)
        bool inside;
    };
    const Case cases[] = {
        {"inside", {0, 0, 0, 0}, {10, 10, 100, 50}, {10, 10, 100, 50}, {0, 0}, {40, 20}, true},
        {"left cut",
         {100, 0, 200, 200},
         {-20, 0, 60, 40},
         {100, 0, 40, 40},
         {-20, 0},
         {-30, 30},
         false},
        {"top cut", {0, 20, 200, 200}, {0, -5, 60, 40}, {0, 20, 60, 35}, {0, -5}, {50, 15}, true},
        {"outside",
         {0, 0, 100, 100},
         {300, 10, 50, 50},
         {300, 10, 0, 50},
         {0, 0},
         {-250, 20},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin(kMouseDown, 50, 30);
        const bool nested = c.parent.width > 0;
        if (nested)
            Push(c.parent);
        Push(c.child);
        const GUIClipFrame& top = Clip().Frames().back();
        EXPECT_EQ(top.physicalRect, c.physical);
        EXPECT_EQ(m_LastScroll.x, c.scrollOut.x);
        EXPECT_EQ(m_LastScroll.y, c.scrollOut.y);
        EXPECT_FLOAT_EQ(Event().position.x, c.localMouse.x);
        EXPECT_FLOAT_EQ(Event().position.y, c.localMouse.y);
        EXPECT_EQ(Clip().MouseInsideClip(), c.inside);
        // Popping back re-expresses the mouse in the parent's coordinates.
        Clip().Pop(Event());
        if (!nested)
        {
            EXPECT_EQ(Event().position.x, 50);
            EXPECT_EQ(Event().position.y, 30);
        }
    }
}

TEST_F(GUIClipStackTest, PointerEventsOutsideTheClipReachPassiveControlsAsIgnored)
{
    Begin(kMouseDown, 500, 10);
    Push({0, 0, 100, 100});
    EXPECT_EQ(GetFilteredEventType(State(), Event()), kNotSet);
    Event().type = kKeyDown;
    EXPECT_EQ(GetFilteredEventType(State(), Event()), kKeyDown);

    // The hot control keeps its pointer events outside the clip, the keyboard control its keys.
    State().shared->hotControl = 7;
    Event().type = kMouseDown;
    EXPECT_EQ(GetEventTypeForControl(State(), Event(), 7), kMouseDown);
    EXPECT_EQ(GetEventTypeForControl(State(), Event(), 8), kNotSet);
    State().keyboardControl = 9;
    Event().type = kKeyDown;
    EXPECT_EQ(GetEventTypeForControl(State(), Event(), 9), kKeyDown);
    EXPECT_EQ(GetEventTypeForControl(State(), Event(), 8), kNotSet);
}

TEST_F(GUIClipStackTest, DisabledGUISeesOnlyRepaintLayoutAndUsed)
{
    Begin(kMouseDown, 5, 5);
    State().enabled = 0;
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {kMouseDown, kNotSet}, {kKeyDown, kNotSet}, {kScroll, kNotSet},
        {kRepaint, kRepaint},  {kLayout, kLayout},  {kUsed, kUsed}};
    for (const auto& [in, out] : cases)
    {
        Event().type = in;
        EXPECT_EQ(GetFilteredEventType(State(), Event()), out) << in;
    }
}

TEST_F(GUIClipStackTest, UnbalancedStacksAreReportedUnlessTheEventWasUsed)
{
    struct Case
    {
        const char* name;
        int pushes;
        bool clearFirst;
        std::int64_t type;
        const char* message; // null: nothing logged
    };
    const Case cases[] = {
        {"balanced", 0, false, kMouseDown, nullptr},
        {"pushed more", 2, false, kMouseDown, "You are pushing more GUIClips than you are popping"},
        {"pushed more, used", 2, false, kUsed, nullptr},
        {"popped more", 0, true, kRepaint, "You are popping more GUIClips than you are pushing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin(kMouseDown, 70, 40);
        for (int i = 0; i < c.pushes; ++i)
            Push({10, 10, 300, 300});
        if (c.clearFirst)
            Clip().Clear();
        Event().type = c.type;
        ScopedLogCapture capture;
        Clip().EndOnGUI(Event());
        EXPECT_EQ(capture.CountOfType(kLogTypeError), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
            EXPECT_TRUE(capture.Contains(c.message));
        if (!c.clearFirst)
        {
            EXPECT_EQ(Event().position.x, 70);
            EXPECT_EQ(Event().position.y, 40);
        }
    }
}

TEST_F(GUIClipStackTest, ClipCallsWithoutAnOnGUIFrameAreRefused)
{
    // Outside "OnGUI" no frame exists.
    InputEvent& event = Event();
    event = MakeEvent(kMouseDown, 3, 4);
    Vector2f scroll(0, 0);
    ScopedLogCapture capture;
    Clip().Push(event, {0, 0, 10, 10}, scroll, Vector2f(0, 0));
    EXPECT_TRUE(capture.Contains("GUIClip pushing empty stack not allowed."));
    EXPECT_TRUE(Clip().Frames().empty());
    Clip().BeginOnGUI(event);
    Clip().Pop(event);
    EXPECT_TRUE(capture.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(Clip().Frames().size(), 1u);
}

TEST_F(GUIClipStackTest, AMatrixThatCannotBeInvertedIsIgnored)
{
    Begin(kMouseDown, 40, 20);
    Matrix4x4f scaled;
    scaled.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(2, 2, 1));
    Clip().SetGUIMatrix(Event(), scaled);
    EXPECT_FLOAT_EQ(Event().position.x, 20);
    EXPECT_FLOAT_EQ(Event().position.y, 10);

    Matrix4x4f flat;
    flat.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(1, 1, 0));
    ScopedLogCapture capture;
    Clip().SetGUIMatrix(Event(), flat);
    EXPECT_TRUE(capture.Contains("Ignoring invalid matrix assinged to GUI.matrix"));
    EXPECT_EQ(Clip().GetGUIMatrix()(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(Event().position.x, 20);
}

TEST_F(GUIClipStackTest, DeltasFollowTheLocalMouseExceptForScrolling)
{
    for (const std::int64_t type : {kMouseDown, kScroll})
    {
        Event() = MakeEvent(type, 50, 50);
        Event().delta = Vector2f(3, 4);
        Clip().BeginOnGUI(Event());
        Matrix4x4f scaled;
        scaled.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(2, 2, 1));
        Clip().SetGUIMatrix(Event(), scaled);
        if (type == kScroll)
        {
            EXPECT_EQ(Event().delta.x, 3);
            EXPECT_EQ(Event().delta.y, 4);
        }
        else
        {
            EXPECT_FLOAT_EQ(Event().delta.x, 1.5f);
            EXPECT_FLOAT_EQ(Event().delta.y, 2.0f);
        }
        Clip().EndOnGUI(Event());
        EXPECT_EQ(Event().delta.x, 3);
        EXPECT_EQ(Event().delta.y, 4);
    }
}

TEST(GUIClipTextureMatrix, MapsTheVisibleRectOntoTheInnerTexels)
{
    const Matrix4x4f m = GUIClipTextureMatrixFor({0, 0, 100, 50}, Matrix4x4f::identity);
    const Vector3f origin = m.MultiplyPoint3(Vector3f(0, 0, 0));
    const Vector3f corner = m.MultiplyPoint3(Vector3f(100, 50, 0));
    EXPECT_FLOAT_EQ(origin.x, 0.0625f);
    EXPECT_FLOAT_EQ(origin.y, 0.0625f);
    EXPECT_FLOAT_EQ(corner.x, 0.9375f);
    EXPECT_FLOAT_EQ(corner.y, 0.9375f);
    EXPECT_FLOAT_EQ(origin.z, 1.0f);
    // A rect 20 units to the right moves its origin to the same texel.
    const Matrix4x4f shifted = GUIClipTextureMatrixFor({20, 0, 100, 50}, Matrix4x4f::identity);
    EXPECT_FLOAT_EQ(shifted.MultiplyPoint3(Vector3f(20, 0, 0)).x, 0.0625f);
    EXPECT_FLOAT_EQ(shifted.MultiplyPoint3(Vector3f(0, 0, 0)).x, 0.0625f - 20 * 0.00875f);
    // An empty rect shows nothing: its scale is infinite.
    EXPECT_TRUE(std::isinf(GUIClipTextureMatrixFor({0, 0, 0, 10}, Matrix4x4f::identity)(0, 0)));
}
