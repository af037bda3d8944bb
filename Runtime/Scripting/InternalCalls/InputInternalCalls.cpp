#include "Runtime/Scripting/InternalCalls/InputInternalCalls.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ShellServices.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/GUIStateInternalCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Web/PlatformDeviceServices.h"

#include "Platform/iOS/Pasteboard.h"

namespace
{
constexpr std::int32_t kLastKeyCode = 569;
constexpr std::int32_t kFirstMouseButtonCode = 323;
constexpr std::uint32_t kMouseButtonCount = 7;

// The record a script keyboard owns; the shell's one keyboard holds the live state.
struct NativeKeyboard
{
    std::int32_t keyboardType = 0;
    basic_string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

void CheckKeyCode(std::int32_t code)
{
    if (code < 0 || code > kLastKeyCode)
        RaiseArgumentException("Invalid KeyCode enum.");
}

std::int32_t MouseButtonCode(std::int32_t button)
{
    if (static_cast<std::uint32_t>(button) >= kMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    return kFirstMouseButtonCode + button;
}

const InputManager* Input()
{
    return GetInputManagerInstance();
}

basic_string Utf8Of(ScriptingObject* string)
{
    return string != nullptr ? ScriptingStringTobasic_string(string) : basic_string();
}

NativeKeyboard* KeyboardOf(ScriptingObject* self)
{
    return self != nullptr ? ScriptingObjectFirstField<NativeKeyboard*>(self) : nullptr;
}

const ShellServiceTable& Shell()
{
    return *GetShellServices();
}

bool ShellAnswer(bool (*query)())
{
    return query != nullptr && query();
}
} // namespace

bool Input_GetKeyInt(std::int32_t code)
{
    CheckKeyCode(code);
    return Input() != nullptr && Input()->GetKey(code);
}

bool Input_GetKeyUpInt(std::int32_t code)
{
    CheckKeyCode(code);
    return Input() != nullptr && Input()->GetKeyUp(code);
}

bool Input_GetKeyDownInt(std::int32_t code)
{
    CheckKeyCode(code);
    return Input() != nullptr && Input()->GetKeyDown(code);
}

float Input_GetAxis(ScriptingObject* name)
{
    return Input() != nullptr ? Input()->GetAxis(Utf8Of(name).c_str()) : 0.0f;
}

float Input_GetAxisRaw(ScriptingObject* name)
{
    return Input() != nullptr ? Input()->GetAxisRaw(Utf8Of(name).c_str()) : 0.0f;
}

bool Input_GetButtonDown(ScriptingObject* name)
{
    return Input() != nullptr && Input()->GetButtonDown(Utf8Of(name).c_str());
}

bool Input_GetMouseButton(std::int32_t button)
{
    const std::int32_t code = MouseButtonCode(button);
    return Input() != nullptr && Input()->GetKey(code);
}

bool Input_GetMouseButtonDown(std::int32_t button)
{
    const std::int32_t code = MouseButtonCode(button);
    return Input() != nullptr && Input()->GetKeyDown(code);
}

bool Input_GetMouseButtonUp(std::int32_t button)
{
    const std::int32_t code = MouseButtonCode(button);
    return Input() != nullptr && Input()->GetKeyUp(code);
}

void Input_INTERNAL_get_mousePosition(Vector3f* value)
{
    const Vector2f position = Input() != nullptr ? Input()->GetMousePosition() : Vector2f(0.0f, 0.0f);
    *value = Vector3f(position.x, position.y, 0.0f);
}

void Input_INTERNAL_get_mouseScrollDelta(Vector2f* value)
{
    *value = Input() != nullptr ? Input()->GetMouseScrollDelta() : Vector2f(0.0f, 0.0f);
}

bool Input_get_mousePresent()
{
    return false;
}

bool Input_get_anyKeyDown()
{
    return Input() != nullptr && Input()->AnyKeyDown();
}

ScriptingObjectPtr Input_get_inputString()
{
    return ScriptingStringNew(Input() != nullptr ? Input()->GetInputString().c_str() : "");
}

void Input_INTERNAL_CALL_GetTouch(std::int32_t index, VeltaTouch* touch)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    if (!GetTouch(static_cast<std::uint32_t>(index), *touch))
        RaiseEngineException("Internal error.");
}

std::int32_t Input_get_touchCount()
{
    return static_cast<std::int32_t>(GetTouchCount());
}

bool Input_get_touchSupported()
{
    return true;
}

std::int32_t Input_get_imeCompositionMode()
{
    return Input() != nullptr ? Input()->GetIMECompositionMode() : 0;
}

void Input_set_imeCompositionMode(std::int32_t mode)
{
    if (InputManager* input = GetInputManagerInstance())
        input->SetIMECompositionMode(mode);
}

ScriptingObjectPtr Input_get_compositionString()
{
    return ScriptingStringNew(Input() != nullptr ? Input()->GetCompositionString().c_str() : "");
}

void Input_INTERNAL_get_compositionCursorPos(Vector2f* value)
{
    *value = Input() != nullptr ? Input()->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}

void Input_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    if (InputManager* input = GetInputManagerInstance())
        input->SetCompositionCursorPos(*value);
}

void TouchScreenKeyboard_InternalConstructorHelper(ScriptingObject* self, const KeyboardConstructorArguments* arguments,
                                                   ScriptingObject* text, ScriptingObject* placeholder)
{
    if (self == nullptr)
        RaiseNullReferenceException("The keyboard object is null");
    auto* keyboard = new NativeKeyboard;
    keyboard->keyboardType = arguments->keyboardType;
    keyboard->placeholder = Utf8Of(placeholder);
    keyboard->autocorrection = arguments->autocorrection != 0;
    keyboard->multiline = arguments->multiline != 0;
    keyboard->secure = arguments->secure != 0;
    keyboard->alert = arguments->alert != 0;
    if (Shell().keyboardSetParams != nullptr)
    {
        const basic_string initialText = Utf8Of(text);
        Shell().keyboardSetParams(keyboard->keyboardType, keyboard->autocorrection ? 1 : 0, keyboard->multiline,
                                  keyboard->secure, keyboard->alert ? 1 : 0, initialText.c_str(),
                                  keyboard->placeholder.c_str());
    }
    delete KeyboardOf(self);
    SetScriptingObjectFirstField<NativeKeyboard*>(self, keyboard);
}

void TouchScreenKeyboard_Destroy(ScriptingObject* self)
{
    NativeKeyboard* keyboard = KeyboardOf(self);
    if (keyboard == nullptr)
        return;
    SetScriptingObjectFirstField<NativeKeyboard*>(self, nullptr);
    delete keyboard;
}

ScriptingObjectPtr TouchScreenKeyboard_get_text(ScriptingObject* self)
{
    const char* text = KeyboardOf(self) != nullptr && Shell().keyboardGetText != nullptr ? Shell().keyboardGetText()
                                                                                          : nullptr;
    return ScriptingStringNew(text != nullptr ? text : "");
}

void TouchScreenKeyboard_set_text(ScriptingObject* self, ScriptingObject* text)
{
    if (KeyboardOf(self) != nullptr && Shell().keyboardSetText != nullptr)
        Shell().keyboardSetText(Utf8Of(text).c_str());
}

void TouchScreenKeyboard_set_hideInput(bool hidden)
{
    if (Shell().keyboardSetInputHidden != nullptr)
        Shell().keyboardSetInputHidden(hidden);
}

bool TouchScreenKeyboard_get_active(ScriptingObject* self)
{
    return KeyboardOf(self) != nullptr && ShellAnswer(Shell().keyboardIsActive);
}

void TouchScreenKeyboard_set_active(ScriptingObject* self, bool active)
{
    if (KeyboardOf(self) == nullptr)
        return;
    void (*change)() = active ? Shell().keyboardShow : Shell().keyboardHide;
    if (change != nullptr)
        change();
}

bool TouchScreenKeyboard_get_done(ScriptingObject* self)
{
    return KeyboardOf(self) != nullptr && ShellAnswer(Shell().keyboardIsDone);
}

bool TouchScreenKeyboard_get_wasCanceled(ScriptingObject* self)
{
    return KeyboardOf(self) != nullptr && ShellAnswer(Shell().keyboardWasCanceled);
}

bool TouchScreenKeyboard_get_canGetSelection()
{
    return ShellAnswer(Shell().keyboardExists);
}

void TouchScreenKeyboard_GetSelectionInternal(std::int32_t* start, std::int32_t* length)
{
    *start = 0;
    *length = 0;
    if (ShellAnswer(Shell().keyboardExists) && Shell().keyboardSelection != nullptr)
        Shell().keyboardSelection(start, length);
}

void Handheld_Vibrate()
{
    // The device has no motor here: the request is counted and noted.
    Vibrate();
    LogString("Handheld.Vibrate: vibration requested (no motor on this device)");
}

void Cursor_set_visible(bool)
{
}

std::int32_t Cursor_get_lockState()
{
    return 0;
}

void Cursor_set_lockState(std::int32_t)
{
}

std::int32_t LayerMask_NameToLayer(ScriptingObject* name)
{
    const TagManager* tags = GetTagManagerInstance();
    return tags != nullptr ? tags->LayerNameToIndex(Utf8Of(name).c_str()) : -1;
}

ScriptingObjectPtr GUIUtility_get_systemCopyBuffer()
{
    return ScriptingStringNew(PasteboardString().c_str());
}

void GUIUtility_set_systemCopyBuffer(ScriptingObject* text)
{
    SetPasteboardString(Utf8Of(text).c_str());
}

void RegisterInputInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("Input", "GetKeyInt", Input_GetKeyInt),
        VELTA_INTERNAL_CALL("Input", "GetKeyUpInt", Input_GetKeyUpInt),
        VELTA_INTERNAL_CALL("Input", "GetKeyDownInt", Input_GetKeyDownInt),
        VELTA_INTERNAL_CALL("Input", "GetAxis", Input_GetAxis),
        VELTA_INTERNAL_CALL("Input", "GetAxisRaw", Input_GetAxisRaw),
        VELTA_INTERNAL_CALL("Input", "GetButtonDown", Input_GetButtonDown),
        VELTA_INTERNAL_CALL("Input", "GetMouseButton", Input_GetMouseButton),
        VELTA_INTERNAL_CALL("Input", "GetMouseButtonDown", Input_GetMouseButtonDown),
        VELTA_INTERNAL_CALL("Input", "GetMouseButtonUp", Input_GetMouseButtonUp),
        VELTA_INTERNAL_CALL("Input", "INTERNAL_get_mousePosition", Input_INTERNAL_get_mousePosition),
        VELTA_INTERNAL_CALL("Input", "INTERNAL_get_mouseScrollDelta", Input_INTERNAL_get_mouseScrollDelta),
        VELTA_INTERNAL_CALL("Input", "get_mousePresent", Input_get_mousePresent),
        VELTA_INTERNAL_CALL("Input", "get_anyKeyDown", Input_get_anyKeyDown),
        VELTA_INTERNAL_CALL("Input", "get_inputString", Input_get_inputString),
        VELTA_INTERNAL_CALL("Input", "INTERNAL_CALL_GetTouch", Input_INTERNAL_CALL_GetTouch),
        VELTA_INTERNAL_CALL("Input", "get_touchCount", Input_get_touchCount),
        VELTA_INTERNAL_CALL("Input", "get_touchSupported", Input_get_touchSupported),
        VELTA_INTERNAL_CALL("Input", "get_imeCompositionMode", Input_get_imeCompositionMode),
        VELTA_INTERNAL_CALL("Input", "set_imeCompositionMode", Input_set_imeCompositionMode),
        VELTA_INTERNAL_CALL("Input", "get_compositionString", Input_get_compositionString),
        VELTA_INTERNAL_CALL("Input", "INTERNAL_get_compositionCursorPos", Input_INTERNAL_get_compositionCursorPos),
        VELTA_INTERNAL_CALL("Input", "INTERNAL_set_compositionCursorPos", Input_INTERNAL_set_compositionCursorPos),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "TouchScreenKeyboard_InternalConstructorHelper",
                            TouchScreenKeyboard_InternalConstructorHelper),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "Destroy", TouchScreenKeyboard_Destroy),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "get_text", TouchScreenKeyboard_get_text),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "set_text", TouchScreenKeyboard_set_text),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "set_hideInput", TouchScreenKeyboard_set_hideInput),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "get_active", TouchScreenKeyboard_get_active),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "set_active", TouchScreenKeyboard_set_active),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "get_done", TouchScreenKeyboard_get_done),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "get_wasCanceled", TouchScreenKeyboard_get_wasCanceled),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "get_canGetSelection", TouchScreenKeyboard_get_canGetSelection),
        VELTA_INTERNAL_CALL("TouchScreenKeyboard", "GetSelectionInternal", TouchScreenKeyboard_GetSelectionInternal),
        VELTA_INTERNAL_CALL("Handheld", "Vibrate", Handheld_Vibrate),
        VELTA_INTERNAL_CALL("Cursor", "set_visible", Cursor_set_visible),
        VELTA_INTERNAL_CALL("Cursor", "get_lockState", Cursor_get_lockState),
        VELTA_INTERNAL_CALL("Cursor", "set_lockState", Cursor_set_lockState),
        VELTA_INTERNAL_CALL("LayerMask", "NameToLayer", LayerMask_NameToLayer),
    };
    ScriptingAddInternalCalls(kCalls);
}

// The GUI family: the clipboard of GUIUtility here, the calls over the GUI state beside them.
void RegisterGUIInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("GUIUtility", "get_systemCopyBuffer", GUIUtility_get_systemCopyBuffer),
        VELTA_INTERNAL_CALL("GUIUtility", "set_systemCopyBuffer", GUIUtility_set_systemCopyBuffer),
    };
    ScriptingAddInternalCalls(kCalls);
    RegisterGUIStateInternalCalls();
}
