#include "Platform/Quenix/Heap.h"
#include "Platform/iOS/OsVersion.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Web/PlatformDeviceServices.h"
#include "ScriptApi/VeltaEngine/Input.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Keyframe.h"
#include "ScriptApi/VeltaEngine/LayerMask.h"
#include "ScriptApi/VeltaEngine/TouchScreenKeyboard.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cstring>
#include <string>
#include <utility>

namespace
{
using namespace Quenix::Literals;
using VeltaEngine::Input;
using VeltaEngine::InternalCall;
using Raised = std::pair<std::string, std::string>;

class InputApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterInputManagerClass(); }
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Input = static_cast<InputManager*>(
            ProduceObject(InputManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Input, nullptr);
        SetManagerInSlot(kInputManagerSlot, m_Input);
        ComputeOsVersionFlags("9.3");
        GetIPhoneScreenState() = IPhoneScreenState();
        SetScreenSizeAndOrientation(750, 1334, 1);
        SetTouchMainView(&m_View);
        ResetInput();
    }
    void TearDown() override
    {
        ResetInput();
        SetTouchMainView(nullptr);
        GetIPhoneScreenState() = IPhoneScreenState();
        ResetShellServices();
        ScriptingBridgeTest::TearDown();
    }

    // A touch at (x, y) view points that begins in this frame.
    void TouchDown(std::uint64_t id, float x, float y)
    {
        PlatformTouch touch;
        touch.identity = id;
        touch.view = &m_View;
        touch.phase = PlatformTouch::kBegan;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        touch.timestamp = 1.0;
        touch.tapCount = 2;
        m_Down.push_back(touch);
        ProcessTouchEvent(&touch, 1, m_Down.data(), int(m_Down.size()));
    }

    InputManager* m_Input = nullptr;
    TouchView m_View{0.0f, 0.0f, 375.0f, 667.0f};
    std::vector<PlatformTouch> m_Down;
};

// A stand-in for the shell's keyboard that records what the engine asks of it.
struct ShellKeyboardRecord
{
    int type = -1;
    bool multiline = false;
    bool secure = false;
    std::string text;
    std::string placeholder;
    bool active = false;
};
ShellKeyboardRecord g_Keyboard;

void InstallRecordingKeyboard()
{
    g_Keyboard = ShellKeyboardRecord();
    ShellServiceTable table;
    table.keyboardSetParams = [](int type, int, bool multiline, bool secure, int, const char* text,
                                 const char* placeholder) {
        g_Keyboard.type = type;
        g_Keyboard.multiline = multiline;
        g_Keyboard.secure = secure;
        g_Keyboard.text = text;
        g_Keyboard.placeholder = placeholder;
    };
    table.keyboardShow = [] { g_Keyboard.active = true; };
    table.keyboardHide = [] { g_Keyboard.active = false; };
    table.keyboardGetText = [] { return g_Keyboard.text.c_str(); };
    table.keyboardSetText = [](const char* text) { g_Keyboard.text = text; };
    table.keyboardIsActive = [] { return g_Keyboard.active; };
    table.keyboardExists = [] { return true; };
    table.keyboardSelection = [](std::int32_t* start, std::int32_t* length) {
        *start = 1;
        *length = 2;
    };
    InstallShellServices(table);
}
} // namespace

TEST_F(InputApiTest, KeysAndMouseButtonsReadTheFrameState)
{
    m_Input->SetKeyState(static_cast<std::int32_t>(VeltaEngine::KeyCode::Space), true);
    m_Input->SetKeyState(323 + 1, true); // mouse button 1
    EXPECT_TRUE(Input::GetKeyByCode(VeltaEngine::KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDownByCode(VeltaEngine::KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUpByCode(VeltaEngine::KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::get_anyKeyDown());
    // Released within the same frame: still held for this frame.
    m_Input->SetKeyState(static_cast<std::int32_t>(VeltaEngine::KeyCode::Space), false);
    EXPECT_TRUE(Input::GetKeyInt(32));
    EXPECT_TRUE(Input::GetKeyUpInt(32));
    EXPECT_FALSE(Input::GetKeyInt(0));
    m_Input->SetMousePosition(Vector2f(12.0f, 34.0f));
    const VeltaEngine::Vector3 mouse = Input::get_mousePosition();
    EXPECT_EQ(mouse.x, 12.0f);
    EXPECT_EQ(mouse.y, 34.0f);
    EXPECT_EQ(mouse.z, 0.0f);
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());
}

TEST_F(InputApiTest, OutOfRangeArgumentsRaiseBeforeAnythingIsRead)
{
    const Raised badKey("ArgumentException", "Invalid KeyCode enum.");
    const Raised badButton("ArgumentException", "Invalid mouse button index.");
    for (std::int32_t code : {570, -1, 1 << 30})
    {
        EXPECT_EQ(RaisedBy([&] { Input::GetKeyInt(code); }), badKey) << code;
        EXPECT_EQ(RaisedBy([&] { Input::GetKeyDownInt(code); }), badKey) << code;
        EXPECT_EQ(RaisedBy([&] { Input::GetKeyUpInt(code); }), badKey) << code;
    }
    for (std::int32_t button : {7, -1})
    {
        EXPECT_EQ(RaisedBy([&] { Input::GetMouseButton(button); }), badButton) << button;
        EXPECT_EQ(RaisedBy([&] { Input::GetMouseButtonDown(button); }), badButton) << button;
        EXPECT_EQ(RaisedBy([&] { Input::GetMouseButtonUp(button); }), badButton) << button;
    }
    PublishTouches();
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(0); }), Raised("ArgumentException", "Index out of bounds."));
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(-1); }), Raised("ArgumentException", "Index out of bounds."));
}

TEST_F(InputApiTest, InjectedTouchesReachScriptsWithEveryField)
{
    TouchDown(1, 100.0f, 200.0f);
    TouchDown(2, 10.0f, 20.0f);
    PublishTouches();
    ASSERT_EQ(Input::get_touchCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        VeltaTouch published;
        ASSERT_TRUE(GetTouch(std::uint32_t(i), published));
        const VeltaEngine::Touch touch = Input::GetTouch(i);
        EXPECT_EQ(std::memcmp(&touch, &published, sizeof touch), 0) << i;
        EXPECT_EQ(touch.get_phase(), VeltaEngine::TouchPhase::Began);
        EXPECT_EQ(touch.get_tapCount(), 2);
    }
    EXPECT_EQ(Input::GetTouch(0).get_rawPosition().x, 100.0f);
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(2); }), Raised("ArgumentException", "Index out of bounds."));
}

TEST_F(InputApiTest, TheKeyboardDrivesTheShellsKeyboardWhileItsRecordLives)
{
    InstallRecordingKeyboard();
    auto keyboard = VeltaEngine::TouchScreenKeyboard::ShowKeyboard(
        "name"_qs, VeltaEngine::TouchScreenKeyboardType::EmailAddress, true, true);
    EXPECT_EQ(g_Keyboard.type, 7);
    EXPECT_TRUE(g_Keyboard.multiline);
    EXPECT_FALSE(g_Keyboard.secure);
    EXPECT_EQ(g_Keyboard.text, "name");
    EXPECT_EQ(g_Keyboard.placeholder, ""); // the short form passes an empty placeholder
    keyboard->set_active(true);
    EXPECT_TRUE(keyboard->get_active());
    keyboard->set_text("typed"_qs);
    EXPECT_EQ(Quenix::ToUtf8(keyboard->get_text()), "typed");
    std::int32_t start = -1, length = -1;
    VeltaEngine::TouchScreenKeyboard::GetSelectionRange(start, length);
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(1, 2));

    // A handle whose record is gone answers the neutral values and changes nothing.
    InternalCall<"VeltaEngine.TouchScreenKeyboard::Destroy()", void(Quenix::Object*)>::Invoke(keyboard.Get());
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(Quenix::ToUtf8(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    keyboard->set_text("ignored"_qs);
    EXPECT_EQ(g_Keyboard.text, "typed");
}

TEST_F(InputApiTest, TheKeyboardIsOfferedOnTheTouchPlatformsOnly)
{
    for (std::int32_t platform : {8, 11, 23, 26, 30, 31, 32})
        EXPECT_TRUE(VeltaEngine::TouchScreenKeyboard::IsSupportedPlatformCode(platform)) << platform;
    for (std::int32_t platform : {0, 9, 10, 18, 19, 20, 21, 22, 24, 25, 27, 28, 29, 33})
        EXPECT_FALSE(VeltaEngine::TouchScreenKeyboard::IsSupportedPlatformCode(platform)) << platform;
}

TEST_F(InputApiTest, VibrationIsCountedAndLayersAreFoundByName)
{
    const int before = VibrationCount();
    VeltaEngine::Handheld::Vibrate();
    EXPECT_EQ(VibrationCount(), before + 1);

    auto* tags = static_cast<TagManager*>(ProduceObject(TagManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kTagManagerSlot, tags);
    tags->RegisterLayer(9, "Fielders");
    EXPECT_EQ(VeltaEngine::LayerMask::NameToLayer("Fielders"_qs), 9);
    EXPECT_EQ(VeltaEngine::LayerMask::NameToLayer("Nobody"_qs), -1);
}

TEST(ScriptValueTypeTest, MasksAndKeysKeepTheirValues)
{
    const VeltaEngine::LayerMask mask = std::int32_t(0x80000001u);
    EXPECT_EQ(static_cast<std::int32_t>(mask), std::int32_t(0x80000001u));
    const VeltaEngine::Keyframe key(1.0f, 2.0f);
    EXPECT_EQ(key.get_inTangent(), 0.0f);
    EXPECT_EQ(key.get_outTangent(), 0.0f);
    EXPECT_EQ(key.get_value(), 2.0f);
}
