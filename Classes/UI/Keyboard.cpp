#include "Classes/UI/Keyboard.h"

#include "Classes/ShellPlatform.h"
#include "Classes/UI/VeltaView.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/DeviceInformation.h"
#include "Platform/iOS/PlatformEvent.h"
#include "Platform/iOS/PlatformTouch.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Player/TouchInput.h"

#include <cstdio>
#include <vector>

namespace
{
KeyboardDelegate* s_Instance = nullptr;
bool s_HideInputRequested = false;
bool s_HideInputPending = false;
// The field toolbar, placed over the bottom of the game view.
TouchView s_ToolbarView{0.0f, 160.0f, 320.0f, 40.0f};

struct CodePointRange
{
    std::uint32_t first;
    std::uint32_t last;
};

constexpr CodePointRange kEmojiCodePoints[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328},
    {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6},
    {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611},
    {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B},
    {0x267F, 0x267F}, {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C},
    {0x26A0, 0x26A1}, {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4}, {0x26E9, 0x26EA},
    {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702}, {0x2705, 0x2705},
    {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744},
    {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757},
    {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> CodePoints(const std::string& text)
{
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + std::size_t(length) > text.size())
        {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        points.push_back(point);
        i += std::size_t(length);
    }
    return points;
}

bool IsCombining(std::uint32_t point)
{
    return (point >= 0x0300 && point <= 0x036F) || (point >= 0x20D0 && point <= 0x20FF) ||
           (point >= 0xFE00 && point <= 0xFE0F);
}

bool InEmojiTable(std::uint32_t point)
{
    for (const CodePointRange& range : kEmojiCodePoints)
        if (point >= range.first && point <= range.last)
            return true;
    return false;
}

// One composed character sequence: a base and the marks combined with it.
bool IsEmojiSequence(const std::uint32_t* sequence, std::size_t count)
{
    const std::uint32_t first = sequence[0];
    if (first > 0xFFFF)
        return first >= 0x1D000 && first <= 0x1F9FF;
    if (count >= 2 && sequence[1] == 0x20E3)
        return true;
    return InEmojiTable(first);
}

std::size_t Utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (std::uint32_t point : CodePoints(text))
        units += point > 0xFFFF ? 2 : 1;
    return units;
}

// Cut at a whole character so that no sequence is split.
void CutToLimit(std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

void StartSystemTextInput()
{
    if (Application* application = Application::Shared())
        application->StartTextInput();
}

void StopSystemTextInput()
{
    if (Application* application = Application::Shared())
        application->StopTextInput();
}
} // namespace

bool StringContainsEmoji(const std::string& utf8)
{
    const std::vector<std::uint32_t> points = CodePoints(utf8);
    for (std::size_t i = 0; i < points.size();)
    {
        std::size_t end = i + 1;
        while (end < points.size() && IsCombining(points[end]))
            ++end;
        if (IsEmojiSequence(&points[i], end - i))
            return true;
        i = end;
    }
    return false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (s_Instance != nullptr)
        ShellReportMisuse("You can have only one instance of KeyboardDelegate");
    SetViewTouchPolicyEntry(&s_ToolbarView, 0);
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
        ShellReportMisuse("[KeyboardDelegate Initialize] called after creating keyboard");
    s_Instance = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new KeyboardDelegate();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::InstanceIfExists()
{
    return s_Instance;
}

void KeyboardDelegate::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
    s_HideInputRequested = false;
    s_HideInputPending = false;
}

void KeyboardDelegate::StartReorientation()
{
    if (s_Instance != nullptr && s_Instance->m_Active)
        s_Instance->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance != nullptr)
        s_Instance->m_Rotating = false;
}

void KeyboardDelegate::HandlePlatformEvent(const PlatformEvent& event)
{
    KeyboardDelegate* keyboard = s_Instance;
    if (keyboard == nullptr || !keyboard->m_Active)
        return;
    switch (event.kind)
    {
    case PlatformEvent::kKeyboardText:
        keyboard->InsertText(event.text);
        break;
    case PlatformEvent::kKeyboardDeleteBackward:
        keyboard->DeleteBackward();
        break;
    case PlatformEvent::kKeyboardSelection:
        keyboard->SetSelection(event.selectionStart, event.selectionLength);
        break;
    case PlatformEvent::kKeyboardDone:
        keyboard->TextInputDone();
        break;
    case PlatformEvent::kKeyboardCancel:
        keyboard->TextInputCancel();
        break;
    case PlatformEvent::kKeyboardFrameChanged:
    {
        const VeltaView* view = ShellRootView();
        keyboard->KeyboardDidChangeFrame(KeyboardRect{event.x, event.y, event.width, event.height},
                                         view != nullptr ? view->Height()
                                                         : GetDeviceIdentity().screenHeightPoints);
        break;
    }
    default:
        break;
    }
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardParams& params)
{
    if (m_Active)
        Hide();
    m_Params = params;
    m_InitialText = params.text;
    m_Multiline = params.multiline;
    m_Autocapitalization = params.keyboardType == 3 || params.keyboardType == 7 ? 0 : 2;
    m_Text = m_InitialText;
    CutToLimit(m_Text, kMaxTextLength);
    m_SelectionStart = std::int32_t(Utf16Length(m_Text));
    m_SelectionLength = 0;
    ShouldHideInput(s_HideInputRequested);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    m_EditViewVisible = false;
    StartSystemTextInput();
    // The system keyboard comes up at once; the edit view goes above it.
    const VeltaView* view = ShellRootView();
    const DeviceIdentity& device = GetDeviceIdentity();
    KeyboardDidShow(view != nullptr
                        ? SystemKeyboardFrame(view->Width(), view->Height())
                        : SystemKeyboardFrame(device.screenWidthPoints, device.screenHeightPoints));
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardRect& keyboard)
{
    PositionInput(keyboard, keyboard.x, keyboard.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& keyboard, float viewHeight)
{
    m_Active = true;
    if (keyboard.y >= viewHeight)
    {
        SystemHideKeyboard();
        return;
    }
    PositionInput(keyboard, keyboard.x, keyboard.y);
}

void KeyboardDelegate::PositionInput(const KeyboardRect& keyboard, float, float y)
{
    if (m_Multiline)
    {
        const float height = ShellScreenDpi() > 300.0f ? 75.0f : 100.0f;
        m_TextViewFrame = KeyboardRect{0.0f, y - height, keyboard.width, height};
    }
    else
    {
        m_ToolbarFrame = KeyboardRect{0.0f, y - 40.0f, keyboard.width, 40.0f};
        m_TextFieldFrame.width = keyboard.width - 54.0f - 100.0f;
    }
    const KeyboardRect& edit = EditViewFrame();
    s_ToolbarView = TouchView{edit.x, edit.y, edit.width, edit.height};
    UpdateInputHidden();
}

void KeyboardDelegate::Hide()
{
    StopSystemTextInput();
    m_EditViewVisible = false;
    m_Active = false;
    m_Done = true;
}

void KeyboardDelegate::TextInputCancel()
{
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::SystemHideKeyboard()
{
    if (m_Rotating)
        return;
    m_Active = false;
    m_EditViewVisible = false;
}

void KeyboardDelegate::UpdateInputHidden()
{
    if (s_HideInputPending)
    {
        ShouldHideInput(s_HideInputRequested);
        s_HideInputPending = false;
    }
    m_EditViewVisible = !m_InputHidden;
}

bool KeyboardDelegate::ShouldChangeText(const std::string& replacement) const
{
    return !StringContainsEmoji(replacement);
}

void KeyboardDelegate::InsertText(const std::string& text)
{
    if (!ShouldChangeText(text))
        return;
    // The selection counts UTF-16 units; the text is UTF-8: find the byte range.
    const std::vector<std::uint32_t> points = CodePoints(m_Text);
    std::size_t byte = 0, units = 0, selectionBegin = m_Text.size(), selectionEnd = m_Text.size();
    const std::size_t start = std::size_t(m_SelectionStart);
    const std::size_t end = start + std::size_t(m_SelectionLength);
    for (std::size_t i = 0; i <= points.size(); ++i)
    {
        if (units == start)
            selectionBegin = byte;
        if (units == end)
        {
            selectionEnd = byte;
            break;
        }
        if (i == points.size())
            break;
        const std::uint32_t point = points[i];
        byte += point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
        units += point > 0xFFFF ? 2 : 1;
    }
    if (selectionEnd < selectionBegin)
        selectionEnd = selectionBegin;
    std::string inserted = text;
    const std::size_t room = kMaxTextLength - (m_Text.size() - (selectionEnd - selectionBegin));
    CutToLimit(inserted, room);
    m_Text.replace(selectionBegin, selectionEnd - selectionBegin, inserted);
    m_SelectionStart =
        std::int32_t(Utf16Length(m_Text.substr(0, selectionBegin + inserted.size())));
    m_SelectionLength = 0;
}

void KeyboardDelegate::DeleteBackward()
{
    if (m_Text.empty())
        return;
    std::size_t cut = m_Text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(m_Text[cut]) & 0xC0) == 0x80)
        --cut;
    m_Text.resize(cut);
    m_SelectionStart = std::int32_t(Utf16Length(m_Text));
    m_SelectionLength = 0;
}

void KeyboardDelegate::SetSelection(std::int32_t start, std::int32_t length)
{
    const std::int32_t size = std::int32_t(Utf16Length(m_Text));
    m_SelectionStart = start < 0 ? 0 : start > size ? size : start;
    m_SelectionLength = length < 0                         ? 0
                        : length > size - m_SelectionStart ? size - m_SelectionStart
                                                           : length;
}

void KeyboardDelegate::QuerySelection(std::int32_t* start, std::int32_t* length) const
{
    *start = m_SelectionStart;
    *length = m_SelectionLength;
}

const std::string& KeyboardDelegate::GetText() const
{
    return m_Canceled ? m_InitialText : m_Text;
}

void KeyboardDelegate::SetText(const std::string& text)
{
    m_Text = text;
    CutToLimit(m_Text, kMaxTextLength);
    m_SelectionStart = std::int32_t(Utf16Length(m_Text));
    m_SelectionLength = 0;
}

KeyboardRect SystemKeyboardFrame(float viewWidth, float viewHeight)
{
    const float height = viewWidth > viewHeight ? 162.0f : 216.0f;
    return KeyboardRect{0.0f, viewHeight - height, viewWidth, height};
}

const TouchView* KeyboardDelegate::ToolbarView() const
{
    return &s_ToolbarView;
}

void ShellKeyboardSetParams(int type, int autocorrection, bool multiline, bool secure, int alert,
                            const char* text, const char* placeholder)
{
    KeyboardParams params;
    params.keyboardType = type >= 0 && type <= 7 ? type : 0;
    params.autocorrectionType = autocorrection == 0 ? 1 : 0;
    params.keyboardAppearance = alert == 1 ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    params.text = text != nullptr ? text : "";
    params.placeholder = placeholder != nullptr ? placeholder : "";
    KeyboardDelegate::Instance().SetKeyboardParams(params);
}

void ShellKeyboardSetInputHidden(bool hidden)
{
    s_HideInputRequested = hidden;
    s_HideInputPending = true;
    if (s_Instance != nullptr && s_Instance->Active())
        s_Instance->UpdateInputHidden();
}

void InstallKeyboardServices(ShellServiceTable& table)
{
    table.keyboardSetParams = &ShellKeyboardSetParams;
    table.keyboardShow = []
    {
        if (s_Instance != nullptr)
            s_Instance->Show();
    };
    table.keyboardHide = []
    {
        if (s_Instance != nullptr)
            s_Instance->Hide();
    };
    table.keyboardSetText = [](const char* text)
    { KeyboardDelegate::Instance().SetText(text != nullptr ? text : ""); };
    table.keyboardGetText = [] { return KeyboardDelegate::Instance().GetText().c_str(); };
    table.keyboardIsActive = [] { return s_Instance != nullptr && s_Instance->Active(); };
    table.keyboardIsDone = [] { return s_Instance != nullptr && s_Instance->Done(); };
    table.keyboardWasCanceled = [] { return s_Instance != nullptr && s_Instance->Canceled(); };
    table.keyboardSetInputHidden = &ShellKeyboardSetInputHidden;
    table.keyboardExists = [] { return s_Instance != nullptr; };
    table.keyboardSelection = [](std::int32_t* start, std::int32_t* length)
    {
        *start = 0;
        *length = 0;
        if (s_Instance != nullptr)
            s_Instance->QuerySelection(start, length);
    };
}
