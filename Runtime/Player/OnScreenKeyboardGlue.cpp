#include "Runtime/Player/OnScreenKeyboardGlue.h"

#include "Runtime/Player/ShellServices.h"

namespace
{
bool s_ShowPending = false;

const ShellServiceTable& Shell()
{
    return *GetShellServices();
}

bool Ask(bool (*query)())
{
    return query != nullptr && query();
}
} // namespace

void KeyboardCreate(KeyboardRecord& record, const char* text, std::int32_t type,
                    bool autocorrection, bool multiline, bool secure, bool alert,
                    const char* placeholder)
{
    record.type = type;
    record.text = basic_string(text != nullptr ? text : "");
    record.autocorrection = autocorrection;
    record.multiline = multiline;
    record.secure = secure;
    record.alert = alert;
    if (Shell().keyboardSetParams != nullptr)
        Shell().keyboardSetParams(type, autocorrection ? 1 : 0, multiline, secure, alert ? 1 : 0,
                                  record.text.c_str(), placeholder != nullptr ? placeholder : "");
    s_ShowPending = true;
}

void KeyboardDestroy(KeyboardRecord& record)
{
    record.text = basic_string();
}

basic_string KeyboardGetText()
{
    const char* text = Shell().keyboardGetText != nullptr ? Shell().keyboardGetText() : nullptr;
    return basic_string(text != nullptr ? text : "");
}

void KeyboardSetText(const char* text)
{
    if (Shell().keyboardSetText != nullptr)
        Shell().keyboardSetText(text != nullptr ? text : "");
}

void KeyboardSetActive(bool active)
{
    void (*call)() = active ? Shell().keyboardShow : Shell().keyboardHide;
    if (call != nullptr)
        call();
}

void KeyboardHide()
{
    if (Shell().keyboardHide != nullptr)
        Shell().keyboardHide();
}

bool KeyboardIsActive()
{
    return Ask(Shell().keyboardIsActive);
}

bool KeyboardIsDone()
{
    return Ask(Shell().keyboardIsDone);
}

bool KeyboardWasCanceled()
{
    return Ask(Shell().keyboardWasCanceled);
}

bool KeyboardExists()
{
    return Ask(Shell().keyboardExists);
}

void KeyboardSetInputHidden(bool hidden)
{
    if (Shell().keyboardSetInputHidden != nullptr)
        Shell().keyboardSetInputHidden(hidden);
}

void KeyboardGetSelection(std::int32_t* start, std::int32_t* length)
{
    *start = 0;
    *length = 0;
    if (Shell().keyboardSelection != nullptr)
        Shell().keyboardSelection(start, length);
}

void ShowPendingKeyboard()
{
    if (!s_ShowPending)
        return;
    if (Shell().keyboardShow != nullptr)
        Shell().keyboardShow();
    s_ShowPending = false;
}

bool IsKeyboardShowPending()
{
    return s_ShowPending;
}
