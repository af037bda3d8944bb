#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIStyleTextRendering.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

// The GUIStyle and GUIStyleState script classes over the immediate-mode GUI's style records.
namespace
{
using ScriptStyle = VeltaEngine::GUIStyle;
using ScriptState = VeltaEngine::GUIStyleState;
using ScriptOffset = VeltaEngine::RectOffset;

class GUIStyleScriptTest : public UIScriptTest
{
protected:
    static ::GUIStyle& RecordOf(ScriptStyle& style) { return *static_cast<::GUIStyle*>(style.m_Ptr); }
};

// Every property lands in its own field of the record and reads back from it.
TEST_F(GUIStyleScriptTest, PropertiesWriteTheirOwnFieldsOfTheRecord)
{
    const Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    ASSERT_NE(style->m_Ptr, nullptr);
    style->set_name(Quenix::StringFromUtf8("button"));
    style->set_imagePosition(2);
    style->set_alignment(4);
    style->set_wordWrap(true);
    style->set_clipping(1);
    style->set_contentOffset({3.0f, -4.0f});
    style->set_clipOffset({7.0f, 8.0f});
    style->set_fixedWidth(120.0f);
    style->set_fixedHeight(30.0f);
    style->set_stretchWidth(false);
    style->set_stretchHeight(true);
    style->set_fontSize(17);
    style->set_fontStyle(3);
    style->set_richText(false);

    const ::GUIStyle& record = RecordOf(*style);
    EXPECT_EQ(std::string(record.m_Name.c_str()), "button");
    EXPECT_EQ(record.m_ImagePosition, 2);
    EXPECT_EQ(record.m_Alignment, 4);
    EXPECT_EQ(record.m_WordWrap, 1);
    EXPECT_EQ(record.m_TextClipping, 1);
    EXPECT_EQ(record.m_ContentOffset.x, 3.0f);
    EXPECT_EQ(record.m_ContentOffset.y, -4.0f);
    EXPECT_EQ(record.clipOffset.x, 7.0f);
    EXPECT_EQ(record.clipOffset.y, 8.0f);
    EXPECT_EQ(record.m_FixedWidth, 120.0f);
    EXPECT_EQ(record.m_FixedHeight, 30.0f);
    EXPECT_EQ(record.m_StretchWidth, 0);
    EXPECT_EQ(record.m_StretchHeight, 1);
    EXPECT_EQ(record.m_FontSize, 17);
    EXPECT_EQ(record.m_FontStyle, 3);
    EXPECT_EQ(record.m_RichText, 0);

    EXPECT_EQ(Quenix::ToUtf8(style->get_name()), "button");
    EXPECT_EQ(style->get_imagePosition(), 2);
    EXPECT_EQ(style->get_alignment(), 4);
    EXPECT_TRUE(style->get_wordWrap());
    EXPECT_EQ(style->get_clipping(), 1);
    EXPECT_EQ(style->get_contentOffset().y, -4.0f);
    EXPECT_EQ(style->get_clipOffset().x, 7.0f);
    EXPECT_EQ(style->get_fixedHeight(), 30.0f);
    EXPECT_FALSE(style->get_stretchWidth());
    EXPECT_TRUE(style->get_stretchHeight());
    EXPECT_EQ(style->get_fontStyle(), 3);
    EXPECT_FALSE(style->get_richText());
    EXPECT_EQ(Quenix::ToUtf8(style->ToString()), "GUIStyle 'button'");
}

// States and offsets read from a style wrap the records inside it: what they change is the
// style's, and they keep the style's record alive after the style's last other reference goes.
TEST_F(GUIStyleScriptTest, StatesAndOffsetsWrapTheStylesRecords)
{
    Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    const ::GUIStyle* record = &RecordOf(*style);
    const Quenix::Ref<ScriptState> hover = style->get_hover();
    const Quenix::Ref<ScriptOffset> padding = style->get_padding();
    EXPECT_EQ(hover->m_Ptr, &record->states[::GUIStyle::kHover]);
    EXPECT_EQ(padding->m_NativeOffsets, &record->m_Padding);

    hover->set_textColor({0.25f, 0.5f, 0.75f, 1.0f});
    padding->set_left(6);
    padding->set_bottom(9);
    style->get_onFocused()->set_textColor({1.0f, 0.0f, 0.0f, 0.5f});
    style->get_overflow()->set_top(2);

    EXPECT_EQ(record->states[::GUIStyle::kHover].m_TextColor.g, 0.5f);
    EXPECT_EQ(record->states[::GUIStyle::kNormal].m_TextColor.g, 0.0f);
    EXPECT_EQ(record->states[::GUIStyle::kOnFocused].m_TextColor.a, 0.5f);
    EXPECT_EQ(record->m_Padding.left, 6);
    EXPECT_EQ(record->m_Padding.bottom, 9);
    EXPECT_EQ(record->m_Margin.left, 0);
    EXPECT_EQ(record->m_Overflow.top, 2);
    EXPECT_EQ(style->get_padding()->get_vertical(), 9);

    style = nullptr; // the wrappers still hold it
    EXPECT_EQ(hover->get_textColor().b, 0.75f);
    EXPECT_EQ(padding->get_horizontal(), 6);
}

// A copied style has a record of its own; assigning a state or offset copies its values.
TEST_F(GUIStyleScriptTest, CopiesAndAssignmentsCopyValues)
{
    const Quenix::Ref<ScriptStyle> original = Quenix::New<ScriptStyle>();
    original->set_fontSize(12);
    original->get_margin()->set_right(4);
    const Quenix::Ref<ScriptStyle> copy = Quenix::New<ScriptStyle>(original);
    EXPECT_NE(copy->m_Ptr, original->m_Ptr);
    EXPECT_EQ(copy->get_fontSize(), 12);
    EXPECT_EQ(copy->get_margin()->get_right(), 4);
    copy->set_fontSize(20);
    EXPECT_EQ(original->get_fontSize(), 12);

    const std::pair<std::string, std::string> noRecord{"NullReferenceException", "GetRef"};
    EXPECT_EQ(RaisedBy([&] { Quenix::New<ScriptStyle>(Quenix::Ref<ScriptStyle>()); }), noRecord);

    const Quenix::Ref<ScriptState> state = Quenix::New<ScriptState>();
    state->set_textColor({0.0f, 1.0f, 0.0f, 1.0f});
    const Quenix::Ref<ScriptOffset> offsets = Quenix::New<ScriptOffset>(1, 2, 3, 4);
    original->set_normal(state);
    original->set_padding(offsets);
    state->set_textColor({0.0f, 0.0f, 1.0f, 1.0f});
    offsets->set_left(100);
    EXPECT_EQ(original->get_normal()->get_textColor().g, 1.0f) << "copied, not shared";
    EXPECT_EQ(original->get_padding()->get_left(), 1);
    EXPECT_EQ(original->get_padding()->get_bottom(), 4);

    original->set_hover(Quenix::Ref<ScriptState>());
    original->set_margin(Quenix::Ref<ScriptOffset>());
    EXPECT_EQ(original->get_margin()->get_right(), 4) << "null leaves the record as it is";
}

// The font and background are held by instance id and come back as the same script objects.
TEST_F(GUIStyleScriptTest, FontAndBackgroundComeBackAsTheirWrappers)
{
    const Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    EXPECT_EQ(style->get_font().Get(), nullptr);
    EXPECT_EQ(style->get_normal()->get_background().Get(), nullptr);
    EXPECT_EQ(style->get_lineHeight(), 0.0f) << "no font to measure with";

    TextRendering::Font* font = Produce<TextRendering::Font>();
    const auto scriptFont = Script<VeltaEngine::Font>(font);
    style->set_font(scriptFont);
    EXPECT_EQ(RecordOf(*style).m_Font, font->GetInstanceID());
    EXPECT_EQ(style->get_font().Get(), scriptFont.Get());

    Texture2D* texture = Produce<Texture2D>();
    RecordOf(*style).states[::GUIStyle::kActive].m_Background = texture->GetInstanceID();
    EXPECT_EQ(static_cast<Quenix::Object*>(style->get_active()->get_background().Get()),
              GetOrCreateManagedWrapper(texture));

    style->set_font(Quenix::Ref<VeltaEngine::Font>());
    EXPECT_EQ(RecordOf(*style).m_Font, 0);
}

// With the text module measuring: the line height follows the style's size and is rounded; the
// characters that fit shrink with narrower glyphs' absence and with padding.
TEST_F(GUIStyleScriptTest, LineHeightAndFittingCharactersMeasureWithTheStylesFont)
{
    TextRendering::Font* font = MakeDejaVuFont(16);
    if (font == nullptr)
        GTEST_SKIP() << "no DejaVu Sans at " << kDejaVuSansPath;
    const bool ownsTextSide = GetGUIStyleText() == nullptr;
    if (ownsTextSide)
        TextRendering::InstallGUIStyleText();

    const Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    style->set_font(Script<VeltaEngine::Font>(font));
    EXPECT_EQ(style->get_lineHeight(), std::round(font->m_LineSpacing));
    style->set_fontSize(40);
    EXPECT_EQ(style->get_lineHeight(), std::round(font->m_LineSpacing * 40.0f / 16.0f));
    style->set_fontSize(600);
    EXPECT_EQ(style->get_lineHeight(), std::round(font->m_LineSpacing * 500.0f / 16.0f)) << "sizes stop at 500";
    EXPECT_GT(style->get_lineHeight(), 0.0f);

    style->set_fontSize(16);
    const Quenix::String narrow = Quenix::StringFromUtf8("iiiiiiiiii");
    const Quenix::String wide = Quenix::StringFromUtf8("WWWWWWWWWW");
    const std::int32_t narrowFit = style->GetNumCharactersThatFitWithinWidth(narrow, 40.0f);
    const std::int32_t wideFit = style->GetNumCharactersThatFitWithinWidth(wide, 40.0f);
    EXPECT_GT(narrowFit, wideFit);
    EXPECT_GT(wideFit, 0);
    EXPECT_LT(wideFit, 10);
    EXPECT_EQ(style->GetNumCharactersThatFitWithinWidth(wide, 10000.0f), 10);
    EXPECT_EQ(style->GetNumCharactersThatFitWithinWidth(wide, 0.0f), 0);
    EXPECT_EQ(style->GetNumCharactersThatFitWithinWidth(Quenix::String(), 40.0f), 0);

    style->get_padding()->set_left(20);
    EXPECT_LT(style->GetNumCharactersThatFitWithinWidth(narrow, 40.0f), narrowFit)
        << "the padding is taken off the width";

    // A style without a font of its own measures with the GUI's default font.
    const Quenix::Ref<ScriptStyle> plain = Quenix::New<ScriptStyle>();
    const bool hasBuiltinFont = plain->get_lineHeight() != 0.0f;
    ScriptStyle::SetDefaultFont(Script<VeltaEngine::Font>(font));
    EXPECT_EQ(plain->get_lineHeight(), std::round(font->m_LineSpacing));
    EXPECT_EQ(plain->GetNumCharactersThatFitWithinWidth(wide, 40.0f), wideFit);
    ScriptStyle::SetDefaultFont(Quenix::Ref<VeltaEngine::Font>());
    EXPECT_EQ(GetDefaultGUIFont(), 0);
    EXPECT_EQ(plain->get_lineHeight() != 0.0f, hasBuiltinFont) << "back to the built-in font";

    if (ownsTextSide)
        TextRendering::RemoveGUIStyleText();
}

// The measures over content, with the GUI started and the text module measuring.
TEST_F(GUIStyleScriptTest, MeasuresOfContentFollowTheStyle)
{
    using VeltaEngine::GUIContent;
    using VeltaEngine::Rect;
    TextRendering::Font* font = MakeDejaVuFont(16);
    if (font == nullptr)
        GTEST_SKIP() << "no DejaVu Sans at " << kDejaVuSansPath;
    const Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    style->set_font(Script<VeltaEngine::Font>(font));
    const auto hello = Quenix::New<GUIContent>(Quenix::StringFromUtf8("Hello there, wide world"));
    EXPECT_EQ(RaisedBy([&] { style->CalcSize(hello); }).first, "NullReferenceException")
        << "no GUI state before the GUI starts";

    const bool ownsTextSide = GetGUIStyleText() == nullptr;
    if (ownsTextSide)
        TextRendering::InstallGUIStyleText();
    CreateIMGUIStates();

    const VeltaEngine::Vector2 plain = style->CalcSize(hello);
    EXPECT_GT(plain.x, 50.0f);
    EXPECT_GT(plain.y, 0.0f);
    const VeltaEngine::Vector2 empty = style->CalcSize(Quenix::New<GUIContent>());
    EXPECT_TRUE(LoggedWith(kLogFlagError).empty());
    const VeltaEngine::Vector2 none = style->CalcSize(Quenix::Ref<GUIContent>());
    EXPECT_EQ(none.x, empty.x) << "null content measures as empty";
    EXPECT_EQ(none.y, empty.y);
    ASSERT_EQ(LoggedWith(kLogFlagError).size(), 1u);
    EXPECT_EQ(LoggedWith(kLogFlagError)[0], "GUIContent is null. Use GUIContent.none.\n");

    style->get_padding()->set_left(5);
    style->get_padding()->set_right(7);
    style->get_padding()->set_top(2);
    const VeltaEngine::Vector2 padded = style->CalcSize(hello);
    EXPECT_FLOAT_EQ(padded.x, plain.x + 12.0f);
    EXPECT_FLOAT_EQ(padded.y, plain.y + 2.0f);

    float minWidth = -1.0f;
    float maxWidth = -1.0f;
    style->CalcMinMaxWidth(hello, minWidth, maxWidth);
    EXPECT_EQ(minWidth, maxWidth) << "without wrapping";
    EXPECT_GT(maxWidth, 50.0f);

    style->set_wordWrap(true);
    style->CalcMinMaxWidth(hello, minWidth, maxWidth);
    EXPECT_LT(minWidth, maxWidth);
    EXPECT_GT(style->CalcHeight(hello, 60.0f), style->CalcHeight(hello, 1000.0f))
        << "wrapping at a narrow width takes more lines";
    style->set_wordWrap(false);
    // Constraints limit images only: text-only content keeps its size.
    const VeltaEngine::Vector2 constrained = style->CalcSizeWithConstraints(hello, {60.0f, 5.0f});
    EXPECT_EQ(constrained.x, padded.x);
    EXPECT_EQ(constrained.y, padded.y);

    const Rect area(10.0f, 20.0f, 400.0f, 40.0f);
    const VeltaEngine::Vector2 start = style->GetCursorPixelPosition(area, hello, 0);
    const VeltaEngine::Vector2 fifth = style->GetCursorPixelPosition(area, hello, 5);
    EXPECT_GE(start.x, 10.0f + 5.0f) << "inside the rectangle and its padding";
    EXPECT_GT(fifth.x, start.x);
    EXPECT_EQ(style->GetCursorStringIndex(area, hello, {fifth.x, fifth.y + 2.0f}), 5);
    EXPECT_EQ(style->GetCursorStringIndex(area, hello, {0.0f, start.y + 2.0f}), 0);

    style->set_fixedWidth(33.0f);
    style->set_fixedHeight(44.0f);
    const VeltaEngine::Vector2 fixed = style->CalcSize(hello);
    EXPECT_EQ(fixed.x, 33.0f);
    EXPECT_EQ(fixed.y, 44.0f);

    DestroyIMGUIStates();
    if (ownsTextSide)
        TextRendering::RemoveGUIStyleText();
}

// Drawing as a control keeps the content's tooltip while the control is under the mouse or has
// the keyboard; the tooltip can also be set directly.
TEST_F(GUIStyleScriptTest, DrawingAsAControlKeepsTheTooltipUnderTheMouse)
{
    using VeltaEngine::GUIContent;
    using VeltaEngine::Rect;
    CreateIMGUIStates();
    IMGUIState& state = *GetIMGUIState(0);
    const auto sendEvent = [&](std::int64_t type, float x, float y) {
        InputEvent& event = *state.event;
        event = InputEvent(0);
        event.type = type;
        event.position = Vector2f(x, y);
        state.clip.BeginOnGUI(event);
    };
    const auto tooltip = [&] { return state.mouseTooltip != nullptr ? *state.mouseTooltip : u"(none)"; };
    const Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    const auto content = Quenix::New<GUIContent>(Quenix::StringFromUtf8("OK"));
    content->set_tooltip(Quenix::StringFromUtf8("help"));
    const Rect area(10.0f, 10.0f, 50.0f, 20.0f);

    sendEvent(InputEvent::kRepaint, 200.0f, 200.0f);
    style->Draw(area, content, 5, false);
    EXPECT_EQ(tooltip(), u"(none)") << "the mouse is elsewhere";
    EXPECT_EQ(state.keyboardTooltip, nullptr);
    state.keyboardControl = 5;
    style->Draw(area, content, 5, false);
    ASSERT_NE(state.keyboardTooltip, nullptr) << "the control has the keyboard";
    EXPECT_EQ(*state.keyboardTooltip, u"help");
    EXPECT_EQ(tooltip(), u"(none)");
    state.keyboardControl = 0;
    sendEvent(InputEvent::kRepaint, 20.0f, 20.0f);
    style->Draw(area, content, 6, false);
    EXPECT_EQ(tooltip(), u"help");
    EXPECT_EQ(state.mouseOverGUI, 1);

    style->SetMouseTooltip(Quenix::StringFromUtf8("other"), area);
    EXPECT_EQ(tooltip(), u"other");
    DestroyIMGUIStates();
}

// GUI and GUIUtility read and write the state of the display being dispatched; before the GUI
// starts they raise and keep nothing.
TEST_F(GUIStyleScriptTest, GUIStateCallsReachTheDispatchedDisplay)
{
    using VeltaEngine::GUI;
    using VeltaEngine::GUIContent;
    using VeltaEngine::GUIUtility;
    using VeltaEngine::Rect;
    const VeltaEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(RaisedBy([&] { GUI::set_color(red); }).first, "NullReferenceException");
    EXPECT_EQ(GUI::get_color().g, 1.0f) << "the failed set kept nothing";

    CreateIMGUIStates();
    IMGUIState& state = *GetIMGUIState(0);
    GUI::set_color(red);
    GUI::set_backgroundColor({0.0f, 1.0f, 0.0f, 1.0f});
    GUI::set_contentColor({0.0f, 0.0f, 1.0f, 0.5f});
    GUI::set_changed(true);
    EXPECT_EQ(state.color.g, 0.0f);
    EXPECT_EQ(state.backgroundColor.r, 0.0f);
    EXPECT_EQ(state.backgroundColor.g, 1.0f);
    EXPECT_EQ(state.contentColor.a, 0.5f);
    EXPECT_EQ(state.changed, 1);
    EXPECT_EQ(GUI::get_color().g, 0.0f);
    EXPECT_EQ(GUI::get_contentColor().a, 0.5f);
    EXPECT_TRUE(GUI::get_changed());
    GUI::set_changed(false);

    state.keyboardControl = 4;
    state.pixelsPerPoint = 2.0f;
    state.guiDepth = 1;
    EXPECT_EQ(GUIUtility::get_keyboardControl(), 4);
    EXPECT_EQ(GUIUtility::get_pixelsPerPoint(), 2.0f);
    EXPECT_EQ(GUIUtility::get_guiDepth(), 1);
    state.keyboardControl = 0;

    // A click: pressed inside (the button takes the mouse), released inside (clicked).
    const Quenix::Ref<ScriptStyle> style = Quenix::New<ScriptStyle>();
    const auto content = Quenix::New<GUIContent>(Quenix::StringFromUtf8("OK"));
    const Rect area(10.0f, 10.0f, 50.0f, 20.0f);
    BehaviourGUIData data;
    const auto press = [&](std::int64_t type) {
        InputEvent& event = *state.event;
        event = InputEvent(0);
        event.type = type;
        event.position = Vector2f(20.0f, 20.0f);
        state.clip.BeginOnGUI(event);
        state.BeginBehaviour(data);
        const bool clicked = GUI::Button(area, content, style);
        state.EndBehaviour();
        return clicked;
    };
    EXPECT_FALSE(press(InputEvent::kMouseDown));
    EXPECT_NE(GUIUtility::get_hotControl(), 0);
    EXPECT_TRUE(press(InputEvent::kMouseUp));
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);

    content->set_tooltip(Quenix::StringFromUtf8("a label"));
    press(InputEvent::kRepaint);
    GUI::Label(area, content, style);
    ASSERT_NE(state.mouseTooltip, nullptr);
    EXPECT_EQ(*state.mouseTooltip, u"a label");
    EXPECT_EQ(RaisedBy([&] { GUI::Label(area, content, Quenix::Ref<ScriptStyle>()); }).first,
              "ArgumentNullException");

    const VeltaEngine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    GUI::set_color(white);
    GUI::set_backgroundColor(white);
    GUI::set_contentColor(white);
    DestroyIMGUIStates();
}

// Windows of the dispatched display are found by id and moved; unknown ids change nothing.
TEST_F(GUIStyleScriptTest, WindowsAreReadAndMovedById)
{
    using VeltaEngine::GUILayoutUtility;
    using VeltaEngine::Rect;
    CreateIMGUIStates();
    IMGUIState& state = *GetIMGUIState(0);
    EXPECT_EQ(GUILayoutUtility::Internal_GetWindowRect(3).get_width(), 0.0f) << "no window list";
    state.windows = new GUIWindowList();
    auto* window = new GUIWindow();
    window->id = 3;
    window->rect = Rectf{1.0f, 2.0f, 30.0f, 40.0f};
    state.windows->windows.push_back(window);

    const Rect read = GUILayoutUtility::Internal_GetWindowRect(3);
    EXPECT_EQ(read.get_x(), 1.0f);
    EXPECT_EQ(read.get_height(), 40.0f);
    EXPECT_EQ(GUILayoutUtility::Internal_GetWindowRect(4).get_width(), 0.0f);

    GUILayoutUtility::Internal_MoveWindow(3, Rect(5.0f, 6.0f, 70.0f, 80.0f));
    EXPECT_EQ(window->rect.x, 5.0f);
    EXPECT_EQ(window->rect.height, 80.0f);
    EXPECT_EQ(window->moved, 1);
    GUILayoutUtility::Internal_MoveWindow(9, Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(window->rect.width, 70.0f);

    DestroyGUIWindowList(state.windows);
    state.windows = nullptr;
    DestroyIMGUIStates();
}

// A script event reads its own record: fields copied from an engine event, the type as the
// GUI of its display filters it (disabled, or a pointer event outside the clip: ignored), and
// events moved off the engine's queue in order.
TEST_F(GUIStyleScriptTest, EventsReadTheirRecordsAndTheQueue)
{
    using ScriptEvent = VeltaEngine::Event;
    const Quenix::Ref<ScriptEvent> event = Quenix::New<ScriptEvent>(2);
    EXPECT_EQ(event->get_rawType(), std::int32_t(InputEvent::kNotSet));
    EXPECT_EQ(static_cast<InputEvent*>(event->m_Ptr)->display, 2);

    InputEvent source(0);
    source.type = InputEvent::kMouseDown;
    source.position = Vector2f(5.0f, 6.0f);
    source.modifiers = 3;
    source.character = u'a';
    source.keyCode = 97;
    source.SetCommandName("Copy");
    *static_cast<InputEvent*>(event->m_Ptr) = source;
    EXPECT_EQ(event->get_rawType(), std::int32_t(InputEvent::kMouseDown));
    EXPECT_EQ(event->get_mousePosition().x, 5.0f);
    EXPECT_EQ(event->get_mousePosition().y, 6.0f);
    EXPECT_EQ(event->get_modifiers(), 3);
    EXPECT_EQ(event->get_character(), u'a');
    EXPECT_EQ(event->get_keyCode(), 97);
    EXPECT_EQ(Quenix::ToUtf8(event->get_commandName()), "Copy");
    EXPECT_EQ(event->get_type(), std::int32_t(InputEvent::kMouseDown)) << "no GUI state: the raw type";

    CreateIMGUIStates();
    GetIMGUIState(0)->enabled = 0;
    EXPECT_EQ(event->get_type(), std::int32_t(InputEvent::kNotSet)) << "ignored while disabled";
    EXPECT_EQ(event->get_rawType(), std::int32_t(InputEvent::kMouseDown));
    event->set_displayIndex(1);
    EXPECT_EQ(event->get_type(), std::int32_t(InputEvent::kNotSet)) << "outside display 1's clip";
    InputEvent inside = source;
    GetIMGUIState(1)->clip.BeginOnGUI(inside);
    EXPECT_EQ(event->get_type(), std::int32_t(InputEvent::kMouseDown)) << "inside, and enabled";

    // The engine event becomes its display's current one.
    ScriptEvent::SetNativeEvent(&source);
    EXPECT_EQ(GetIMGUIState(0)->event, &source);
    EXPECT_EQ(GetIMGUIState(1)->event->type, InputEvent::kNotSet);
    ScriptEvent::SetNativeEvent(nullptr);
    EXPECT_EQ(GetIMGUIState(0)->event, &source);
    DestroyIMGUIStates();

    // The engine's event queue is made by the runtime start.
    RunInitFunctions();
    GUIEventManager* queue = GetGUIEventManager();
    ASSERT_NE(queue, nullptr);
    queue->Clear();
    EXPECT_FALSE(ScriptEvent::PopEvent(event));
    EXPECT_EQ(event->get_keyCode(), 97) << "an empty queue leaves the event";
    for (std::uint16_t key : {std::uint16_t(10), std::uint16_t(20)})
    {
        InputEvent queued(0);
        queued.type = 4;
        queued.keyCode = key;
        queue->QueueEvent(queued);
    }
    ASSERT_TRUE(ScriptEvent::PopEvent(event));
    EXPECT_EQ(event->get_keyCode(), 10);
    ASSERT_TRUE(ScriptEvent::PopEvent(event));
    EXPECT_EQ(event->get_keyCode(), 20);
    EXPECT_FALSE(ScriptEvent::PopEvent(event));
}

// A state wrapper without a record (as after its style's record went) raises on every call.
TEST_F(GUIStyleScriptTest, ARecordlessWrapperRaises)
{
    const Quenix::Ref<ScriptStyle> owner = Quenix::New<ScriptStyle>();
    const Quenix::Ref<ScriptState> state =
        Quenix::New<ScriptState>(Quenix::Ref<Quenix::Object>(owner.Get()), nullptr);
    const std::pair<std::string, std::string> noRecord{"NullReferenceException", "GetRef"};
    EXPECT_EQ(RaisedBy([&] { state->get_textColor(); }), noRecord);
    EXPECT_EQ(RaisedBy([&] { state->set_textColor({}); }), noRecord);
    EXPECT_EQ(RaisedBy([&] { state->get_background(); }), noRecord);
}
} // namespace
