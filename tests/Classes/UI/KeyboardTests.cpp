// The on-screen keyboard's own logic: the emoji filter, the traits, cancel, hidden input,
// selection in UTF-16 units and the text limit.
#include "Classes/UI/Keyboard.h"

#include "Platform/iOS/PlatformTouch.h"

#include "Runtime/Player/ShellServices.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class KeyboardTest : public testing::Test
{
protected:
    void SetUp() override { KeyboardDelegate::Destroy(); }
    void TearDown() override { KeyboardDelegate::Destroy(); }

    KeyboardDelegate& Open(const std::string& text, int type = 0, bool multiline = false)
    {
        ShellKeyboardSetParams(type, 1, multiline, false, 0, text.c_str(), "");
        return KeyboardDelegate::Instance();
    }
};

TEST(KeyboardEmojiTest, EmojiAreRecognisedBySequence)
{
    const std::pair<const char*, bool> cases[] = {
        {"a", false},
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"1\xE2\x83\xA3", true},     // "1" + U+20E3
        {"\xE2\x9D\xA4", true},      // U+2764
        {"\xE2\x9D\xA5", false},     // U+2765
        {"\xC2\xA9", true},          // U+00A9
        {"caf\xC3\xA9", false},      // accented letter
        {"\xF0\x9D\x80\x80", true},  // U+1D000, first of the range
        {"\xF0\x9F\xA8\x80", false}, // U+1FA00, past it
        {"", false},
    };
    for (const auto& [text, emoji] : cases)
        EXPECT_EQ(StringContainsEmoji(text), emoji) << text;
}

TEST_F(KeyboardTest, UrlAndMailKeyboardsTakeNoCapitals)
{
    for (int type = 0; type <= 7; ++type)
        EXPECT_EQ(Open("", type).AutocapitalizationType(), type == 3 || type == 7 ? 0 : 2) << type;
}

TEST_F(KeyboardTest, CancelGivesBackTheTextOfTheOpening)
{
    KeyboardDelegate& keyboard = Open("start");
    keyboard.Show();
    keyboard.InsertText(" more");
    EXPECT_EQ(keyboard.GetText(), "start more");
    keyboard.TextInputCancel();
    EXPECT_TRUE(keyboard.Canceled());
    EXPECT_TRUE(keyboard.Done());
    EXPECT_FALSE(keyboard.Active());
    EXPECT_EQ(keyboard.GetText(), "start");
}

TEST_F(KeyboardTest, HiddenInputAskedBeforeOpeningTakesEffectAtTheOpening)
{
    ShellKeyboardSetInputHidden(true);
    KeyboardDelegate& keyboard = Open("x");
    keyboard.Show();
    EXPECT_TRUE(keyboard.InputHidden());
    EXPECT_FALSE(keyboard.EditViewVisible());
    EXPECT_EQ(keyboard.ReturnKeyType(), 9);
    ShellKeyboardSetInputHidden(false);
    EXPECT_FALSE(keyboard.InputHidden());
    EXPECT_EQ(keyboard.ReturnKeyType(), 0);
}

TEST_F(KeyboardTest, SelectionCountsUtf16UnitsAndTypingReplacesIt)
{
    KeyboardDelegate& keyboard = Open("h\xC3\xA9llo");
    std::int32_t start = 0, length = 0;
    keyboard.QuerySelection(&start, &length);
    EXPECT_EQ(start, 5);
    keyboard.SetSelection(1, 3);
    keyboard.InsertText("ey");
    EXPECT_EQ(keyboard.GetText(), "heyo");
    keyboard.QuerySelection(&start, &length);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 0);
    keyboard.SetSelection(-5, 100);
    keyboard.QuerySelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 4);
    keyboard.SetSelection(4, 0);
    keyboard.DeleteBackward();
    EXPECT_EQ(keyboard.GetText(), "hey");
}

TEST_F(KeyboardTest, OverlongTextIsCutAtTheLimitOnAWholeCharacter)
{
    const std::string longText(KeyboardDelegate::kMaxTextLength - 1, 'a');
    KeyboardDelegate& keyboard = Open(longText);
    keyboard.InsertText("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(keyboard.GetText().size(), KeyboardDelegate::kMaxTextLength - 1);
    keyboard.SetText(std::string(KeyboardDelegate::kMaxTextLength + 10, 'b'));
    EXPECT_EQ(keyboard.GetText().size(), KeyboardDelegate::kMaxTextLength);
}

TEST_F(KeyboardTest, ARotationKeepsTheKeyboardOpenWhenTheSystemHidesIt)
{
    KeyboardDelegate& keyboard = Open("x");
    keyboard.Show();
    KeyboardDelegate::StartReorientation();
    keyboard.SystemHideKeyboard();
    EXPECT_TRUE(keyboard.Active());
    KeyboardDelegate::FinishReorientation();
    keyboard.SystemHideKeyboard();
    EXPECT_FALSE(keyboard.Active());
}

TEST_F(KeyboardTest, TheFieldToolbarSitsOnTopOfTheSystemKeyboard)
{
    KeyboardDelegate& keyboard = Open("x");
    keyboard.Show();
    // No engine view: the keyboard covers the bottom 216 points of the 375 x 667 screen.
    const KeyboardRect& toolbar = keyboard.EditViewFrame();
    EXPECT_EQ(toolbar.y, 667.0f - 216.0f - 40.0f);
    EXPECT_EQ(toolbar.width, 375.0f);
    EXPECT_EQ(toolbar.height, 40.0f);
    EXPECT_EQ(keyboard.TextFieldFrame().width, 375.0f - 54.0f - 100.0f);
    EXPECT_EQ(keyboard.TextFieldFrame().height, 30.0f);
    EXPECT_TRUE(keyboard.EditViewVisible());
    // Its touches stay out of the game where it now is.
    EXPECT_EQ(keyboard.ToolbarView()->y, toolbar.y);
    // A landscape keyboard is lower.
    keyboard.KeyboardDidChangeFrame(SystemKeyboardFrame(667.0f, 375.0f), 375.0f);
    EXPECT_EQ(keyboard.EditViewFrame().y, 375.0f - 162.0f - 40.0f);
}

TEST_F(KeyboardTest, TheMultiLineEditorIsAsTallAsTheScreenDensityAllows)
{
    // The device's screen (326 DPI) is above 300: 75 points.
    KeyboardDelegate& keyboard = Open("x", 0, true);
    keyboard.Show();
    EXPECT_EQ(keyboard.EditViewFrame().height, 75.0f);
    EXPECT_EQ(keyboard.EditViewFrame().y, 667.0f - 216.0f - 75.0f);
}

TEST_F(KeyboardTest, AKeyboardMovedBelowTheViewHidesTheEditViewExceptDuringARotation)
{
    KeyboardDelegate& keyboard = Open("x");
    keyboard.Show();
    const float before = keyboard.EditViewFrame().y;
    KeyboardDelegate::StartReorientation();
    keyboard.KeyboardDidChangeFrame(KeyboardRect{0.0f, 667.0f, 375.0f, 216.0f}, 667.0f);
    EXPECT_TRUE(keyboard.EditViewVisible());
    EXPECT_EQ(keyboard.EditViewFrame().y, before);
    KeyboardDelegate::FinishReorientation();
    keyboard.KeyboardDidChangeFrame(KeyboardRect{0.0f, 667.0f, 375.0f, 216.0f}, 667.0f);
    EXPECT_FALSE(keyboard.EditViewVisible());
    EXPECT_FALSE(keyboard.Active());
}

TEST_F(KeyboardTest, TheServiceTableAnswersWithoutAnInstance)
{
    ShellServiceTable table;
    InstallKeyboardServices(table);
    EXPECT_FALSE(table.keyboardExists());
    EXPECT_FALSE(table.keyboardIsActive());
    std::int32_t start = 7, length = 7;
    table.keyboardSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    table.keyboardSetText("made");
    EXPECT_TRUE(table.keyboardExists());
    EXPECT_STREQ(table.keyboardGetText(), "made");
}

TEST(KeyboardDeathTest, ASecondInstanceStopsWithTheFixedText)
{
    EXPECT_DEATH(
        {
            KeyboardDelegate::Initialize();
            KeyboardDelegate::Initialize();
        },
        "\\[KeyboardDelegate Initialize\\] called after creating keyboard");
}
} // namespace
