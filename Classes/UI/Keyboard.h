#pragma once

#include <cstdint>
#include <string>

struct PlatformEvent;
struct ShellServiceTable;
struct TouchView;

// A rectangle in the engine view's points.
struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// What the engine's keyboard asks for when a script opens the touch-screen keyboard.
struct KeyboardParams
{
    std::string text;
    std::string placeholder;
    // Platform values: keyboard type 0 to 7, autocorrection 1 off / 0 default, appearance
    // 0 default / 1 alert.
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// The on-screen keyboard: one single-line field (in a toolbar with Done and Cancel) or one
// multi-line editor, fed by the system keyboard's text input. It reports the text, the
// selection and the done and cancelled states, refuses emoji and keeps at most
// kMaxTextLength bytes. One instance; main thread.
class KeyboardDelegate
{
public:
    static constexpr std::size_t kMaxTextLength = 16384;

    // Creates the instance at launch; a second call is a misuse that stops the process.
    static void Initialize();
    static KeyboardDelegate& Instance();
    static KeyboardDelegate* InstanceIfExists();
    static void Destroy();
    static void StartReorientation();
    static void FinishReorientation();
    // The system keyboard's input: text, delete, selection, Done, Cancel.
    static void HandlePlatformEvent(const PlatformEvent& event);

    void SetKeyboardParams(const KeyboardParams& params);
    void Show();
    void Hide();
    void TextInputDone() { Hide(); }
    void TextInputCancel();
    // The system keyboard went away (outside a rotation the keyboard is no longer active).
    void SystemHideKeyboard();
    void UpdateInputHidden();
    // The system keyboard came up with this frame (in the engine view).
    void KeyboardDidShow(const KeyboardRect& keyboard);
    // The system keyboard moved; below the bottom of a view `viewHeight` tall it is gone.
    void KeyboardDidChangeFrame(const KeyboardRect& keyboard, float viewHeight);
    // Places the edit view above the keyboard at (x, y).
    void PositionInput(const KeyboardRect& keyboard, float x, float y);
    void ShouldHideInput(bool hide) { m_InputHidden = hide; }
    // Whether an edit with this replacement text is accepted (no emoji in it).
    bool ShouldChangeText(const std::string& replacement) const;
    void InsertText(const std::string& text);
    void DeleteBackward();
    void SetSelection(std::int32_t start, std::int32_t length);
    // Start and length in UTF-16 units.
    void QuerySelection(std::int32_t* start, std::int32_t* length) const;
    // The initial text after a cancel, else the editor's text.
    const std::string& GetText() const;
    void SetText(const std::string& text);

    bool Active() const { return m_Active; }
    bool Done() const { return m_Done; }
    bool Canceled() const { return m_Canceled; }
    bool Multiline() const { return m_Multiline; }
    bool InputHidden() const { return m_InputHidden; }
    bool EditViewVisible() const { return m_EditViewVisible; }
    // The edit view (the field toolbar, or the multi-line editor) and the single-line field.
    const KeyboardRect& EditViewFrame() const
    {
        return m_Multiline ? m_TextViewFrame : m_ToolbarFrame;
    }
    const KeyboardRect& TextFieldFrame() const { return m_TextFieldFrame; }
    // Return key of the field: 9 Done while the input is hidden, else 0.
    int ReturnKeyType() const { return m_InputHidden ? 9 : 0; }
    // 0 none (URL and e-mail keyboards), 2 sentences.
    int AutocapitalizationType() const { return m_Autocapitalization; }
    const KeyboardParams& Params() const { return m_Params; }
    // The toolbar's view, whose touches never reach the game.
    const TouchView* ToolbarView() const;

private:
    KeyboardDelegate();

    KeyboardParams m_Params;
    std::string m_InitialText;
    std::string m_Text;
    std::int32_t m_SelectionStart = 0;
    std::int32_t m_SelectionLength = 0;
    int m_Autocapitalization = 2;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
    bool m_EditViewVisible = false;
    KeyboardRect m_TextViewFrame{0.0f, 480.0f, 480.0f, 30.0f};
    KeyboardRect m_ToolbarFrame{0.0f, 160.0f, 320.0f, 40.0f};
    KeyboardRect m_TextFieldFrame{0.0f, 0.0f, 120.0f, 30.0f};
};

// The system keyboard's frame over a view of the size: along its bottom edge, 216 points tall
// in portrait and 162 in landscape.
KeyboardRect SystemKeyboardFrame(float viewWidth, float viewHeight);

// Whether the text holds an emoji (by the shell's table of emoji code points).
bool StringContainsEmoji(const std::string& utf8);
// The keyboard's plain functions for the engine, filled into the shell's service table.
void InstallKeyboardServices(ShellServiceTable& table);
void ShellKeyboardSetParams(int type, int autocorrection, bool multiline, bool secure, int alert,
                            const char* text, const char* placeholder);
void ShellKeyboardSetInputHidden(bool hidden);
