#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Text/GUIStyleTextRendering.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "ScriptApi/VeltaEngine/AutoLayout.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIExitException.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUISettings.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "ScriptApi/VeltaEngine/LayoutGroup.h"
#include "ScriptApi/VeltaEngine/RectOffset.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "ScriptApi/VeltaEngine/StoredLayout.h"
#include "tests/ScriptApi/VeltaEngine/UIScriptFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <string>

// The passes of the automatic layout, skins and the begin and end of an owner's GUI pass, on
// the GUI state of display 0 with the master event installed.
namespace
{
using namespace VeltaEngine;
using Quenix::Ref;
constexpr std::int64_t kLayout = 8;
constexpr std::int64_t kRepaint = 7;
constexpr std::int64_t kUsed = 12;

class GUIPassScriptTest : public UIScriptTest
{
protected:
    void SetUp() override
    {
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetScreenSizeAndOrientation(400, 300, 1);
        UIScriptTest::SetUp();
        m_OwnsTextSide = GetGUIStyleText() == nullptr;
        if (m_OwnsTextSide)
            TextRendering::InstallGUIStyleText();
        CreateIMGUIStates();
        Event::Internal_MakeMasterEventCurrent(0);
        m_State = GetIMGUIState(0);
    }
    void RegisterFixtureClasses() override
    {
        UIScriptTest::RegisterFixtureClasses();
        RegisterQuenixClasses();
    }
    void TearDown() override
    {
        DestroyIMGUIStates();
        if (m_OwnsTextSide)
            TextRendering::RemoveGUIStyleText();
        UIScriptTest::TearDown();
        SetScreenManager(m_PreviousScreen);
    }

    void SetEvent(std::int64_t type)
    {
        *m_State->event = InputEvent(0);
        m_State->event->type = type;
        m_State->clip.BeginOnGUI(*m_State->event);
    }
    // One owner's pass of the event: the GUI code between BeginGUI and EndGUI (layout kind 1).
    template <class Code>
    void Pass(std::int64_t type, std::int32_t owner, Code code)
    {
        SetEvent(type);
        m_State->BeginBehaviour(m_Data);
        GUIUtility::BeginGUI(0, owner, 1);
        code();
        GUIUtility::EndGUI(1);
        m_State->EndBehaviour();
    }
    // A style of fixed size with a margin.
    static Ref<VeltaEngine::GUIStyle> Fixed(float width, float height, std::int32_t marginEdge)
    {
        const Ref<VeltaEngine::GUIStyle> style = Quenix::New<VeltaEngine::GUIStyle>();
        style->set_fixedWidth(width);
        style->set_fixedHeight(height);
        style->set_margin(Quenix::New<VeltaEngine::RectOffset>(marginEdge, marginEdge, marginEdge, marginEdge));
        return style;
    }
    // A skin asset: a script data object of the skin class. Destroyed by the test when untracked.
    Ref<GUISkin> MakeSkin(bool tracked = true)
    {
        auto* native = static_cast<::QuenixBehaviour*>(
            ProduceObject(::QuenixBehaviour::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (tracked)
            m_Assets.push_back(native);
        native->SetScriptClass(FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "GUISkin"));
        return Ref<GUISkin>(static_cast<GUISkin*>(native->GetScriptHandle().Resolve()));
    }
    static Rect Reserve(const Ref<VeltaEngine::GUIStyle>& style)
    {
        return GUILayoutUtility::GetContentRect(GUIContent::get_none(), style, LayoutOptions());
    }

    ScreenManagerIPhone m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    IMGUIState* m_State = nullptr;
    BehaviourGUIData m_Data;
    bool m_OwnsTextSide = false;
};

// The layout event records the controls and hands out placeholders; the next events give each
// control, in order, the rectangle its entry was placed at.
TEST_F(GUIPassScriptTest, LaterEventsGetTheRectanglesOfTheLayoutEvent)
{
    const Ref<VeltaEngine::GUIStyle> a = Fixed(100.0f, 20.0f, 4);
    const Ref<VeltaEngine::GUIStyle> b = Fixed(60.0f, 30.0f, 6);
    Rect first, second;
    Pass(kLayout, 7, [&] {
        first = Reserve(a);
        second = Reserve(b);
    });
    EXPECT_EQ(first.get_width(), 1.0f) << "the placeholder";
    EXPECT_EQ(second.get_height(), 1.0f);

    Pass(kRepaint, 7, [&] {
        first = Reserve(a);
        second = Reserve(b);
    });
    // The top level has no style: its children's outer margins are its own, outside the screen
    // area; between the two the larger margin.
    EXPECT_EQ(first.get_x(), 0.0f);
    EXPECT_EQ(first.get_y(), 0.0f);
    EXPECT_EQ(first.get_width(), 100.0f);
    EXPECT_EQ(second.get_x(), 2.0f);
    EXPECT_EQ(second.get_y(), 20.0f + 6.0f);
    EXPECT_EQ(second.get_height(), 30.0f);

    // A used event consumes nothing; one control too many is an argument error.
    Pass(kUsed, 7, [&] { EXPECT_EQ(Reserve(a).get_width(), 1.0f); });
    Pass(kLayout, 7, [&] {
        Reserve(a);
        Reserve(b);
    });
    SetEvent(kRepaint);
    m_State->BeginBehaviour(m_Data);
    GUIUtility::BeginGUI(0, 7, 1);
    Reserve(a);
    Reserve(b);
    const auto raised = RaisedBy([&] { Reserve(a); });
    EXPECT_EQ(raised.first, "ArgumentException") << raised.second;
    GUIUtility::EndGUI(1);
    m_State->EndBehaviour();

    // The next layout event of the owner starts afresh and the pass recovers.
    Pass(kLayout, 7, [&] { Reserve(b); });
    Pass(kRepaint, 7, [&] { first = Reserve(b); });
    EXPECT_EQ(first.get_height(), 30.0f);
}

// Owners keep separate layouts; a layout event of one replaces only that owner's groups.
TEST_F(GUIPassScriptTest, OwnersKeepTheirOwnLayouts)
{
    const Ref<VeltaEngine::GUIStyle> small = Fixed(10.0f, 10.0f, 0);
    const Ref<VeltaEngine::GUIStyle> large = Fixed(50.0f, 50.0f, 0);
    Pass(kLayout, 1, [&] { Reserve(small); });
    Pass(kLayout, 2, [&] {
        Reserve(large);
        Reserve(large);
    });
    const Ref<StoredLayout> one = GUILayoutUtility::SelectLayout(1, false);
    const Ref<LayoutGroup> oneTop = one->topLevel;
    Pass(kLayout, 2, [&] { Reserve(large); });
    EXPECT_EQ(GUILayoutUtility::SelectLayout(1, false)->topLevel.Get(), oneTop.Get());
    EXPECT_EQ(GUILayoutUtility::SelectLayout(2, false)->topLevel->entries.Count(), 1);
    Rect placed;
    Pass(kRepaint, 1, [&] { placed = Reserve(small); });
    EXPECT_EQ(placed.get_width(), 10.0f);
}

// A screen's layout wider than the screen is placed at the screen's width in points; narrower
// content keeps its natural width.
TEST_F(GUIPassScriptTest, TheScreenLimitsTheTopLevelWidth)
{
    m_State->pixelsPerPoint = 2.0f; // 400 pixels: 200 points
    const Ref<VeltaEngine::GUIStyle> stretching = Quenix::New<VeltaEngine::GUIStyle>();
    stretching->set_fixedHeight(10.0f);
    const LayoutOptions wide = LayoutOptions::Of({Quenix::New<LayoutOption>(2, Quenix::Box(500.0f))});
    Pass(kLayout, 3, [&] { GUILayoutUtility::GetContentRect(GUIContent::get_none(), stretching, wide); });
    EXPECT_EQ(GUILayoutUtility::get_current()->topLevel->rect.get_width(), 200.0f);
    Pass(kLayout, 3, [&] { Reserve(Fixed(30.0f, 10.0f, 0)); });
    EXPECT_EQ(GUILayoutUtility::get_current()->topLevel->rect.get_width(), 30.0f);
}

// A maximum width option constrains the text measure and caps the entry; word-wrapped styles
// record a wrapped entry unless they show only an image.
TEST_F(GUIPassScriptTest, EntriesFollowTheStyleAndOptions)
{
    TextRendering::Font* font = MakeDejaVuFont(16);
    if (font == nullptr)
        GTEST_SKIP() << "DejaVu Sans is missing";
    const Ref<VeltaEngine::GUIStyle> style = Quenix::New<VeltaEngine::GUIStyle>();
    style->set_font(Script<Font>(font));
    const Ref<GUIContent> text = Quenix::New<GUIContent>(Quenix::StringFromUtf8("a rather long line of text here"));
    const LayoutOptions capped = LayoutOptions::Of({Quenix::New<LayoutOption>(3, Quenix::Box(100.0f))});
    m_State->pixelsPerPoint = 4.0f; // 100 points wide
    Pass(kLayout, 4, [&] {
        GUILayoutUtility::GetContentRect(text, style, capped);
        const Ref<VeltaEngine::GUIStyle> wrapped = Quenix::New<VeltaEngine::GUIStyle>(style);
        wrapped->set_wordWrap(true);
        GUILayoutUtility::GetContentRect(text, wrapped, LayoutOptions());
        const Ref<VeltaEngine::GUIStyle> imageOnly = Quenix::New<VeltaEngine::GUIStyle>(wrapped);
        imageOnly->set_imagePosition(2);
        GUILayoutUtility::GetContentRect(text, imageOnly, LayoutOptions());
    });
    const auto entries = GUILayoutUtility::SelectLayout(4, false)->topLevel->entries;
    EXPECT_EQ(entries[0]->maxWidth, 100.0f);
    EXPECT_LE(entries[0]->minWidth, 100.0f);
    EXPECT_EQ(std::string(entries[0]->GetClass()->name), "LayoutEntry");
    EXPECT_EQ(std::string(entries[1]->GetClass()->name), "WrappedTextEntry");
    EXPECT_LT(entries[1]->minWidth, entries[1]->maxWidth) << "a word is narrower than the line";
    EXPECT_GT(entries[1]->rect.get_height(), style->CalcSize(text).y) << "wrapped at its placed width";
    EXPECT_EQ(std::string(entries[2]->GetClass()->name), "LayoutEntry");

    // Outside a pass the layout refuses.
    m_State->guiDepth = 0;
    EXPECT_EQ(RaisedBy([&] { Reserve(style); }).first, "ArgumentException");
}

// The pass's end: kind 0 lays nothing out but selects the owner and clears the scratch
// contents; the native GUI ends even when the layout throws.
TEST_F(GUIPassScriptTest, EndingThePassSelectsTheOwnerAndClearsScratch)
{
    const Ref<VeltaEngine::Texture2D> image = Script<VeltaEngine::Texture2D>(Produce<::Texture2D>());
    GUIContent::ScratchImage(image);
    const Ref<GUIContent> scratch = GUIContent::Scratch(Quenix::StringFromUtf8("text"));
    GUIContent::s_ScratchText->set_image(image);
    GUIContent::Scratch(Quenix::StringFromUtf8("again"));
    EXPECT_EQ(GUIContent::s_ScratchText->get_image().Get(), image.Get()) << "Scratch keeps the image";

    SetEvent(kLayout);
    m_State->BeginBehaviour(m_Data);
    GUIUtility::BeginGUI(0, 9, 0);
    Reserve(Fixed(5.0f, 5.0f, 0));
    GUILayoutUtility::SelectLayout(5, true);
    GUIUtility::EndGUI(0);
    m_State->EndBehaviour();
    EXPECT_EQ(GUILayoutUtility::get_current()->topLevel.Get(), GUILayoutUtility::SelectLayout(9, false)->topLevel.Get());
    EXPECT_EQ(GUILayoutUtility::get_current()->topLevel->rect.get_width(), 0.0f) << "no layout ran";
    EXPECT_TRUE(GUIContent::s_ScratchText->get_text().IsNull());
    EXPECT_EQ(GUIContent::s_ScratchText->get_image().Get(), image.Get());
    EXPECT_EQ(GUIContent::s_ScratchImage->get_image().Get(), nullptr);
}

// Only the GUI's own exit signal, at any depth of invocation wrappers, ends a pass quietly.
TEST_F(GUIPassScriptTest, OnlyTheExitSignalIsAnExpectedEnd)
{
    using System::Exception;
    using System::TargetInvocationException;
    const Ref<Exception> exit = Quenix::New<GUIExitException>();
    const auto wrap = [](const Ref<Exception>& inner) {
        return Ref<Exception>(Quenix::New<TargetInvocationException>(Quenix::StringFromUtf8("wrapped"), inner));
    };
    EXPECT_TRUE(GUIUtility::IsGUIExit(exit));
    EXPECT_TRUE(GUIUtility::IsGUIExit(wrap(wrap(exit))));
    EXPECT_FALSE(GUIUtility::IsGUIExit(wrap(nullptr)));
    EXPECT_FALSE(GUIUtility::IsGUIExit(nullptr));
    EXPECT_FALSE(GUIUtility::IsGUIExit(Quenix::New<System::ArgumentException>()));
    EXPECT_TRUE(GUIUtility::EndContainerGUIFromException(wrap(exit)));
}

// Skins: a case-insensitive table of their slots and custom styles, an error style for missing
// names, and the default skin installed in place of none.
TEST_F(GUIPassScriptTest, SkinsFindTheirStylesByName)
{
    const Ref<GUISkin> skin = MakeSkin(false);
    ASSERT_NE(skin.Get(), nullptr);
    skin->Apply();
    EXPECT_EQ(skin->FindStyle(Quenix::StringFromUtf8("BUTTON")).Get(), skin->get_button().Get());
    EXPECT_EQ(Quenix::ToUtf8(skin->get_label()->get_name()), "label");

    const Ref<VeltaEngine::GUIStyle> custom = Quenix::New<VeltaEngine::GUIStyle>();
    custom->set_name(Quenix::StringFromUtf8("Button"));
    skin->set_customStyles(GUISkin::Styles::Of({custom}));
    EXPECT_EQ(skin->FindStyle(Quenix::StringFromUtf8("button")).Get(), custom.Get());
    EXPECT_NE(skin->get_button().Get(), custom.Get()) << "the slot keeps its own style";

    EXPECT_EQ(skin->GetStyle(Quenix::StringFromUtf8("nothing")).Get(), GUISkin::get_errorStyle().Get());
    EXPECT_EQ(GUISkin::get_errorStyle()->get_normal()->get_textColor().g, 0.0f);
    ASSERT_FALSE(LoggedWith(kLogTypeWarningMask).empty());
    EXPECT_NE(LoggedWith(kLogTypeWarningMask).back().find("nothing"), std::string::npos);

    // Settings: a negative flash speed is the platform's.
    GUISettings& settings = *skin->get_settings();
    EXPECT_EQ(settings.get_cursorFlashSpeed(), 2.0f);
    settings.m_CursorFlashSpeed = 0.0f;
    EXPECT_EQ(settings.get_cursorFlashSpeed(), 0.0f);

    // GUI.skin: the skin given, or the default one for null or a destroyed skin.
    SetEvent(kRepaint);
    m_State->BeginBehaviour(m_Data);
    GUI::set_skin(skin);
    EXPECT_EQ(GUI::get_skin().Get(), skin.Get());
    EXPECT_EQ(GUISkin::get_current().Get(), skin.Get());
    GUI::set_skin(nullptr);
    const Ref<GUISkin> fallback = GUI::get_skin();
    ASSERT_NE(fallback.Get(), nullptr);
    EXPECT_NE(fallback.Get(), skin.Get());
    VeltaEngine::Object::DestroyImmediate(skin);
    GUI::set_skin(skin);
    EXPECT_EQ(GUI::get_skin().Get(), fallback.Get());
    EXPECT_EQ(skin->FindStyle(Quenix::StringFromUtf8("label")).Get(), nullptr) << "a destroyed skin";
    m_State->EndBehaviour();
    EXPECT_EQ(RaisedBy([] { GUI::get_skin(); }).first, "ArgumentException") << "outside a pass";
}

// A window's contents run with its own layout and skin; the caller's skin comes back after.
TEST_F(GUIPassScriptTest, WindowsRunWithTheirOwnLayoutAndSkin)
{
    const Ref<GUISkin> windowSkin = MakeSkin();
    const Ref<VeltaEngine::GUIStyle> windowStyle = Fixed(0.0f, 0.0f, 0);
    windowStyle->set_padding(Quenix::New<VeltaEngine::RectOffset>(3, 3, 3, 3));
    std::int32_t ranWith = -1;
    Ref<GUISkin> skinInside;
    const GUI::WindowCallback callback = GUI::WindowCallback::From([&](std::int32_t id) {
        ranWith = id;
        skinInside = GUI::get_skin();
        Reserve(Fixed(20.0f, 20.0f, 0));
    });
    SetEvent(kLayout);
    m_State->BeginBehaviour(m_Data);
    GUIUtility::BeginGUI(0, 1, 1);
    const Ref<GUISkin> outer = GUI::get_skin();
    GUI::CallWindowDelegate(callback, 12, 0, windowSkin, 1, 80.0f, 60.0f, windowStyle);
    EXPECT_EQ(ranWith, 12);
    EXPECT_EQ(skinInside.Get(), windowSkin.Get());
    EXPECT_EQ(GUI::get_skin().Get(), outer.Get());
    const Ref<LayoutGroup> top = GUILayoutUtility::SelectLayout(12, true)->topLevel;
    EXPECT_EQ(top->windowID, 12);
    EXPECT_EQ(top->minWidth, 80.0f) << "the forced size";
    EXPECT_EQ(top->entries.Count(), 1);

    EXPECT_EQ(RaisedBy([&] { GUI::CallWindowDelegate(GUI::WindowCallback(), 13, 0, windowSkin, 0, 0, 0, windowStyle); })
                  .first,
              "NullReferenceException");
    EXPECT_EQ(GUI::get_skin().Get(), windowSkin.Get()) << "the window's skin stays installed";
    GUIUtility::EndGUI(1);
    m_State->EndBehaviour();
}
} // namespace

namespace
{
// The master event is made once and reused for every display; a new event without arguments
// has a record of its own on display 0.
TEST_F(GUIPassScriptTest, TheMasterEventIsMadeOnceAndFollowsTheDisplay)
{
    const Ref<Event> master = Event::get_current();
    ASSERT_NE(master.Get(), nullptr);
    EXPECT_EQ(m_State->event, master->m_Ptr) << "its record is the display's event";
    Event::Internal_MakeMasterEventCurrent(1);
    EXPECT_EQ(Event::get_current().Get(), master.Get());
    EXPECT_EQ(static_cast<InputEvent*>(master->m_Ptr)->display, 1);
    EXPECT_EQ(GetIMGUIState(1)->event, master->m_Ptr);

    const Ref<Event> fresh = Quenix::New<Event>();
    ASSERT_NE(fresh->m_Ptr, nullptr);
    EXPECT_NE(fresh->m_Ptr, master->m_Ptr);
    EXPECT_EQ(static_cast<InputEvent*>(fresh->m_Ptr)->display, 0);
    EXPECT_EQ(fresh->get_rawType(), InputEvent(0).type);
    Event::Internal_MakeMasterEventCurrent(0);
}
} // namespace
