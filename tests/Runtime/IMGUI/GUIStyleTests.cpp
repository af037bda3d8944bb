#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

namespace
{
constexpr std::int64_t kMouseDown = 0, kMouseUp = 1, kKeyDown = 4, kRepaint = 7, kUsed = 12;

// A stand-in for the text side: every text lays out to one fixed size; the last request and
// the rectangles of the cursor queries are kept.
struct FixedText final : IGUIStyleText, IGUITextBlock
{
    explicit FixedText(Vector2f size) : size(size) {}
    const IGUITextBlock* Generate(const GUITextRequest& request) override
    {
        last = request;
        return this;
    }
    Vector2f GetExtents(const IGUITextBlock&) const override { return size; }
    Vector2f GetCursorPosition(const IGUITextBlock&, const Rectf& rect, int index) const override
    {
        queried = rect;
        // Ten characters of 7 units a line, lines 13 apart.
        return Vector2f(rect.x + 7.0f * float(index % 10), rect.y + 13.0f * float(index / 10));
    }
    int GetCursorIndexAtPosition(const IGUITextBlock&, const Rectf& rect,
                                 const Vector2f& point) const override
    {
        queried = rect;
        return int((point.x - rect.x) / 7.0f) + 10 * int((point.y - rect.y) / 13.0f);
    }
    float GetLineHeight(const GUIStyle&) const override { return 13; }
    int CharactersThatFit(const GUIStyle&, const std::u16string&, float width) const override
    {
        return int(width / 7.0f);
    }
    Vector2f GetTextOffset(const Rectf&) const override { return {0, 0}; }
    ::Texture* GetFontTexture() const override { return nullptr; }
    void DrawMesh(GfxDevice&) const override {}

    Vector2f size;
    GUITextRequest last;
    mutable Rectf queried;
};

// Styles with real textures for backgrounds and images, on display 0's GUI state.
class GUIStyleTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CreateIMGUIStates();
        Event(kRepaint, 0, 0);
    }
    void TearDown() override
    {
        DestroyIMGUIStates();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        CameraTest::RegisterExtraClasses();
        RegisterShaderClasses();
        RegisterTextureClasses();
    }

    IMGUIState& State() { return *GetIMGUIState(0); }
    void Event(std::int64_t type, float x, float y, std::uint16_t character = 0)
    {
        InputEvent& event = *State().event;
        event = InputEvent(0);
        event.type = type;
        event.position = Vector2f(x, y);
        event.character = character;
        State().clip.BeginOnGUI(event);
    }

    std::int32_t Texture(int width = 4, int height = 4)
    {
        auto* texture = static_cast<Texture2D*>(
            ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(texture);
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(width, height, kTexFormatRGBA32, 0, 1, 1));
        return texture->GetInstanceID();
    }
};
} // namespace

TEST_F(GUIStyleTest, TheDrawnStateFollowsHoverActiveFocusAndOn)
{
    GUIStyle style;
    // Every state except the focused ones has a background.
    for (int s : {GUIStyle::kNormal, GUIStyle::kHover, GUIStyle::kActive, GUIStyle::kOnNormal,
                  GUIStyle::kOnHover})
        style.states[s].m_Background = Texture();
    struct Case
    {
        bool hover, active, on, focus;
        int enabled;
        int expected;
    };
    const Case cases[] = {
        {false, false, false, false, 1, GUIStyle::kNormal},
        {true, false, false, false, 1, GUIStyle::kHover},
        {true, true, false, false, 1, GUIStyle::kActive},
        {false, true, false, false, 1, GUIStyle::kNormal}, // active needs hover
        {false, false, false, true, 1, GUIStyle::kHover},  // no focused image: the hover one
        {true, true, false, false, 0, GUIStyle::kNormal},  // disabled
        {false, false, true, false, 1, GUIStyle::kOnNormal},
        {true, false, true, false, 1, GUIStyle::kOnHover},
        {true, true, true, false, 1, GUIStyle::kOnHover}, // no on-active image
        {true, false, true, false, 0, GUIStyle::kOnNormal},
    };
    for (const Case& c : cases)
    {
        State().enabled = c.enabled;
        EXPECT_EQ(style.SelectState(State(), c.hover, c.active, c.on, c.focus), c.expected)
            << c.hover << c.active << c.on << c.focus << " enabled " << c.enabled;
    }
    // Without any background the normal state stands for all.
    GUIStyle bare;
    State().enabled = 1;
    EXPECT_EQ(bare.SelectState(State(), true, true, true, true), GUIStyle::kNormal);
}

TEST_F(GUIStyleTest, ContentLayoutShrinksImagesAndPlacesTextByAnchor)
{
    struct Case
    {
        const char* name;
        Rectf rect;
        Vector2f image, text;
        int position, anchor;
        Rectf imageRect, textRect;
    };
    const Case cases[] = {
        // 64 x 32 left of 40-wide text in 60 x 20: scaled by 0.3125 to 20 x 10.
        {"image left", {0, 0, 60, 20}, {64, 32}, {40, 10}, 0, 0, {0, 0, 20, 10}, {21, 0, 40, 10}},
        {"image left, middle",
         {0, 0, 60, 20},
         {64, 32},
         {40, 6},
         0,
         3,
         {0, 5, 20, 10},
         {21, 7, 40, 6}},
        {"image above", {0, 0, 100, 50}, {20, 20}, {30, 10}, 1, 0, {5, 0, 20, 20}, {0, 20, 30, 10}},
        {"image only, never grown",
         {0, 0, 100, 100},
         {10, 20},
         {0, 0},
         2,
         0,
         {0, 0, 10, 20},
         {0, 0, 0, 0}},
        {"image only, shrunk", {0, 0, 10, 10}, {20, 40}, {0, 0}, 2, 0, {0, 0, 5, 10}, {0, 0, 0, 0}},
        {"text centred", {10, 10, 101, 21}, {0, 0}, {40, 10}, 3, 4, {0, 0, 0, 0}, {41, 16, 40, 10}},
        {"text lower right",
         {0, 0, 100, 50},
         {0, 0},
         {40, 10},
         3,
         8,
         {0, 0, 0, 0},
         {60, 40, 40, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GUIContentLayout layout =
            LayoutGUIContent(c.rect, c.image, c.text, c.position, c.anchor, {0, 0});
        EXPECT_EQ(layout.imageRect, c.imageRect);
        EXPECT_EQ(layout.textRect, c.textRect);
    }
    // An unknown image position places nothing.
    const GUIContentLayout none = LayoutGUIContent({0, 0, 10, 10}, {4, 4}, {4, 4}, 9, 0, {0, 0});
    EXPECT_EQ(none.imageRect.width, 0);
    EXPECT_EQ(none.contentSize.y, 0);
}

TEST_F(GUIStyleTest, DrawPlansRoundFixSizeCullAndHalveAlphaWhenDisabled)
{
    GUIStyle style;
    style.states[GUIStyle::kNormal].m_Background = Texture();
    style.m_FixedWidth = 100;
    style.m_Overflow = RectOffset{1, 2, 3, 4};
    GUIContentData content;
    GUIStyleDrawPlan plan =
        style.PlanDraw(State(), {10.4f, 20.6f, 30, 15}, content, false, false, false, false);
    EXPECT_FALSE(plan.culled);
    EXPECT_EQ(plan.rect, (Rectf{10, 21, 100, 15}));
    EXPECT_TRUE(plan.drawsBackground);
    EXPECT_EQ(plan.backgroundRect, (Rectf{9, 18, 103, 22}));
    EXPECT_EQ(plan.backgroundColour.a, 1.0f);

    State().enabled = 0;
    plan = style.PlanDraw(State(), {0, 0, 10, 10}, content, false, false, false, false);
    EXPECT_EQ(plan.backgroundColour.a, 0.5f);
    EXPECT_EQ(plan.imageColour.a, 0.5f);
    State().enabled = 1;

    // Above the visible area nothing is drawn; left of it the draw still happens.
    Vector2f scroll(0, 0);
    State().clip.Push(*State().event, {0, 100, 200, 50}, scroll, Vector2f(0, 0));
    EXPECT_TRUE(
        style.PlanDraw(State(), {0, -40, 10, 10}, content, false, false, false, false).culled);
    EXPECT_FALSE(
        style.PlanDraw(State(), {-500, 10, 10, 10}, content, false, false, false, false).culled);
}

TEST_F(GUIStyleTest, ContentLargerThanThePaddedRectangleIsClippedWhenTheStyleAsks)
{
    FixedText text({100, 10});
    SetGUIStyleText(&text);
    GUIStyle style;
    style.m_ImagePosition = 3;
    style.m_Padding = RectOffset{2, 2, 2, 2};
    GUIContentData content;
    content.text = u"a long line";
    for (const int clipping : {0, 1})
    {
        style.m_TextClipping = clipping;
        const GUIStyleDrawPlan plan =
            style.PlanDraw(State(), {10, 10, 44, 24}, content, false, false, false, false);
        EXPECT_EQ(plan.text, &text);
        EXPECT_EQ(plan.textRect, (Rectf{12, 12, 100, 10}));
        EXPECT_EQ(plan.clipsContent, clipping == 1);
        if (clipping == 1)
            EXPECT_EQ(plan.clipRect, (Rectf{12, 12, 40, 20}));
    }
    // Content that fits is never clipped; without the text side there is no text.
    content.text = u"";
    EXPECT_FALSE(style.PlanDraw(State(), {10, 10, 44, 24}, content, false, false, false, false)
                     .clipsContent);
    SetGUIStyleText(nullptr);
    content.text = u"x";
    EXPECT_EQ(style.PlanDraw(State(), {10, 10, 44, 24}, content, false, false, false, false).text,
              nullptr);
}

TEST_F(GUIStyleTest, ImageOnlyContentShrinksIntoThePaddedRectangle)
{
    GUIStyle style;
    style.m_ImagePosition = 2;
    style.m_Padding = RectOffset{2, 2, 2, 2};
    GUIContentData content;
    content.image = Texture(40, 40);
    const GUIStyleDrawPlan plan =
        style.PlanDraw(State(), {0, 0, 24, 14}, content, false, false, false, false);
    EXPECT_EQ(plan.imageRect, (Rectf{2, 2, 10, 10}));
    EXPECT_FALSE(plan.clipsContent);
}

TEST_F(GUIStyleTest, AButtonClicksOnReleaseInsideOrOnSpaceWithFocus)
{
    GUIStyle style;
    GUIContentData content;
    const Rectf rect{10, 10, 50, 20};
    // The button's id stays the same from pass to pass inside its behaviour.
    BehaviourGUIData data;
    auto button = [&]
    {
        State().BeginBehaviour(data);
        const bool clicked = DoButton(State(), rect, content, style);
        State().EndBehaviour();
        return clicked;
    };
    struct Step
    {
        std::int64_t type;
        float x, y;
        std::uint16_t character;
        bool clicked;
        std::int64_t typeAfter;
        bool hotAfter;
    };
    const Step steps[] = {
        {kMouseDown, 5, 5, 0, false, kMouseDown, false}, // outside: not taken
        {kMouseDown, 20, 20, 0, false, kUsed, true},
        {kMouseUp, 20, 20, 0, true, kUsed, false},
        {kMouseDown, 20, 20, 0, false, kUsed, true},
        {kMouseUp, 200, 200, 0, false, kUsed, false},  // released outside: no click
        {kMouseUp, 20, 20, 0, false, kMouseUp, false}, // not hot any more
    };
    for (const Step& step : steps)
    {
        Event(step.type, step.x, step.y, step.character);
        State().changed = 0;
        const bool clicked = button();
        EXPECT_EQ(clicked, step.clicked) << step.type << " at " << step.x;
        EXPECT_EQ(State().changed, step.clicked ? 1 : 0);
        EXPECT_EQ(State().event->type, step.typeAfter);
        EXPECT_EQ(State().shared->hotControl != 0, step.hotAfter);
    }
    // Space presses it only with the keyboard focus on it.
    Event(kKeyDown, 0, 0, 32);
    EXPECT_FALSE(button());
    ASSERT_EQ(data.ids.size(), 1u);
    State().keyboardControl = data.ids[0].id;
    Event(kKeyDown, 0, 0, 'a');
    EXPECT_FALSE(button());
    Event(kKeyDown, 0, 0, 32);
    EXPECT_TRUE(button());
    EXPECT_EQ(State().event->type, kUsed);
}

TEST_F(GUIStyleTest, HoveredAndFocusedControlsKeepTheirTooltips)
{
    GUIStyle style;
    GUIContentData content;
    content.tooltip = u"help";
    Event(kRepaint, 20, 20);
    style.DrawForControl(State(), {10, 10, 50, 20}, content, 5, false);
    ASSERT_NE(State().mouseTooltip, nullptr);
    EXPECT_EQ(*State().mouseTooltip, u"help");
    EXPECT_EQ(State().mouseOverGUI, 1);
    EXPECT_EQ(State().keyboardTooltip, nullptr);

    State().keyboardControl = 6;
    Event(kRepaint, 500, 500);
    style.DrawForControl(State(), {10, 10, 50, 20}, content, 6, false);
    ASSERT_NE(State().keyboardTooltip, nullptr);

    // A label only keeps it under the mouse.
    delete State().mouseTooltip;
    State().mouseTooltip = nullptr;
    DoLabel(State(), {10, 10, 50, 20}, content, style);
    EXPECT_EQ(State().mouseTooltip, nullptr);
    Event(kRepaint, 11, 11);
    DoLabel(State(), {10, 10, 50, 20}, content, style);
    EXPECT_NE(State().mouseTooltip, nullptr);
}

TEST_F(GUIStyleTest, MeasuredSizesFollowTheContentPaddingAndFixedSizes)
{
    FixedText text({40, 10});
    SetGUIStyleText(&text);
    GUIStyle style;
    style.m_ImagePosition = 0;
    style.m_Padding = RectOffset{1, 2, 3, 4};
    GUIContentData words;
    words.text = u"words";
    EXPECT_EQ(style.CalcSize(State(), words), (Vector2f{43, 17}));
    style.m_FixedWidth = 80;
    EXPECT_EQ(style.CalcSize(State(), words), (Vector2f{80, 17}));
    style.m_FixedWidth = 0;
    // Empty content is one line high.
    EXPECT_EQ(style.CalcSize(State(), GUIContentData()), (Vector2f{3, 20}));
    EXPECT_EQ(style.CalcHeight(State(), words, 100), 17);

    // A 100 x 50 image above text, at most 60 wide: 60 x 30 above the text.
    GUIStyle above;
    above.m_ImagePosition = 1;
    GUIContentData pictured;
    pictured.text = u"caption";
    pictured.image = Texture(100, 50);
    EXPECT_EQ(above.CalcSize(State(), pictured, {60, 0}), (Vector2f{60, 40}));
    // Image left of text, limited in height: the height limit wins.
    GUIStyle left;
    EXPECT_EQ(left.CalcSize(State(), pictured, {0, 25}), (Vector2f{90, 25}));

    // Word wrap beside an image leaves the image's fitted width out of the wrap width.
    left.m_WordWrap = 1;
    left.GenerateText(State(), {0, 0, 200, 25}, pictured, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(text.last.wrapWidth, 150);
    SetGUIStyleText(nullptr);
    EXPECT_EQ(style.CalcSize(State(), words), (Vector2f{3, 7}));
}

TEST_F(GUIStyleTest, MinAndMaxWidthsLeaveRoomForWrapping)
{
    GUIStyle style;
    style.m_Padding = RectOffset{5, 5, 0, 0};
    GUIContentData content;
    content.text = u"a long line";
    float minWidth = -1, maxWidth = -1;
    style.CalcMinMaxWidth(State(), content, minWidth, maxWidth);
    EXPECT_EQ(minWidth, -1); // no text side: untouched
    FixedText text({200, 10});
    SetGUIStyleText(&text);
    style.m_WordWrap = 1;
    style.CalcMinMaxWidth(State(), content, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 42);
    EXPECT_EQ(maxWidth, 210);
    EXPECT_EQ(text.last.wrapWidth, 0);
    style.m_FixedWidth = 64;
    style.CalcMinMaxWidth(State(), content, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 64);
    EXPECT_EQ(maxWidth, 64);
    SetGUIStyleText(nullptr);
}

TEST_F(GUIStyleTest, CursorQueriesWorkInThePaddedAndOffsetRectangle)
{
    FixedText text({40, 10});
    SetGUIStyleText(&text);
    GUIStyle style;
    style.m_Padding = RectOffset{4, 0, 2, 0};
    style.m_ContentOffset = Vector2f(1, 0);
    style.clipOffset = Vector2f(10, 0);
    GUIContentData content;
    content.text = u"abcdef";
    const Vector2f p = style.GetCursorPixelPosition(State(), {100, 50, 80, 20}, content, 3);
    EXPECT_EQ(text.queried, (Rectf{104, 52, 76, 18}));
    EXPECT_EQ(p, (Vector2f{104 + 21 + 11, 52}));
    // The index query undoes the offsets: the point of index 3 gives 3 back.
    EXPECT_EQ(style.GetCursorStringIndex(State(), {100, 50, 80, 20}, content, p), 3);
    EXPECT_EQ(style.GetNumCharactersThatFitWithinWidth(u"abcdef", 25), 3);
    SetGUIStyleText(nullptr);
    EXPECT_EQ(style.GetCursorPixelPosition(State(), {100, 50, 80, 20}, content, 3),
              (Vector2f{0, 0}));
    EXPECT_EQ(style.GetCursorStringIndex(State(), {100, 50, 80, 20}, content, p), 0);
    EXPECT_EQ(style.GetNumCharactersThatFitWithinWidth(u"abcdef", 25), 0);
}

TEST_F(GUIStyleTest, SelectionsCursorsAndUnderlinesCoverTheirCharacters)
{
    FixedText text({70, 26});
    SetGUIStyleText(&text);
    GUIStyle style;
    GUIContentData content;
    content.text = u"abcdefghijklmnopqrstuvwxyz"; // 26 characters: lines of 10
    const Rectf r{0, 0, 70, 40};
    struct Case
    {
        const char* name;
        int first, last;
        std::vector<Rectf> quads;
    };
    const Case cases[] = {
        {"cursor", 3, 3, {{21, 0, 1, 13}}},
        {"one line, either order", 5, 2, {{14, 0, 22, 13}}},
        {"two lines", 2, 13, {{14, 0, 56, 13}, {0, 13, 70, 0}, {0, 13, 22, 13}}},
        {"three lines, ending at a line start", 8, 20, {{56, 0, 14, 13}, {0, 13, 70, 13}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(style.SelectionQuads(State(), r, content, c.first, c.last), c.quads);
    }
    // A cursor after the last character at or past the right edge moves one unit left.
    GUIContentData ten;
    ten.text = u"abcdefghij";
    EXPECT_EQ(style.SelectionQuads(State(), {0, 0, 0, 40}, ten, 10, 10),
              (std::vector<Rectf>{{-1, 13, 1, 13}}));
    EXPECT_EQ(style.SelectionQuads(State(), {0, 0, 1, 40}, ten, 10, 10),
              (std::vector<Rectf>{{0, 13, 1, 13}}));
    EXPECT_EQ(style.SelectionQuads(State(), {0, 0, 0, 40}, ten, 9, 9),
              (std::vector<Rectf>{{63, 0, 1, 13}}));

    // The underline runs under every line of the composition, one unit thick here.
    const std::vector<Rectf> underline =
        style.CompositionUnderlineQuads(State(), r, content, 2, 13);
    const float o = 13 * 0.95f - 1;
    EXPECT_EQ(underline, (std::vector<Rectf>{{14, o, 57, 1}, {0, 13 + o, 22, 1}}));

    // Nothing for a disabled GUI.
    State().enabled = 0;
    EXPECT_TRUE(style.SelectionQuads(State(), r, content, 2, 5).empty());
    EXPECT_TRUE(style.CompositionUnderlineQuads(State(), r, content, 2, 5).empty());
    SetGUIStyleText(nullptr);
}
