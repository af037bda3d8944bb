#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

struct VeltaTouch;

// The native side of VeltaEngine.Input, TouchScreenKeyboard, Handheld, Cursor, LayerMask and the
// clipboard of GUIUtility.
// Input reads the input manager and the published touch table; the keyboard drives the app
// shell's one on-screen keyboard. Bad key codes, mouse buttons and touch indexes raise
// ArgumentException before anything is read. Main thread only.

bool Input_GetKeyInt(std::int32_t code);
bool Input_GetKeyUpInt(std::int32_t code);
bool Input_GetKeyDownInt(std::int32_t code);
float Input_GetAxis(ScriptingObject* name);
float Input_GetAxisRaw(ScriptingObject* name);
bool Input_GetButtonDown(ScriptingObject* name);
bool Input_GetMouseButton(std::int32_t button);
bool Input_GetMouseButtonDown(std::int32_t button);
bool Input_GetMouseButtonUp(std::int32_t button);
void Input_INTERNAL_get_mousePosition(Vector3f* value);
void Input_INTERNAL_get_mouseScrollDelta(Vector2f* value);
bool Input_get_mousePresent();
bool Input_get_anyKeyDown();
ScriptingObjectPtr Input_get_inputString();
void Input_INTERNAL_CALL_GetTouch(std::int32_t index, VeltaTouch* touch);
std::int32_t Input_get_touchCount();
bool Input_get_touchSupported();
std::int32_t Input_get_imeCompositionMode();
void Input_set_imeCompositionMode(std::int32_t mode);
ScriptingObjectPtr Input_get_compositionString();
void Input_INTERNAL_get_compositionCursorPos(Vector2f* value);
void Input_INTERNAL_set_compositionCursorPos(const Vector2f* value);

// The five keyboard settings as the script constructor passes them: type, then autocorrection,
// multiline, secure and alert (non-zero: on).
struct KeyboardConstructorArguments
{
    std::int32_t keyboardType;
    std::int32_t autocorrection;
    std::int32_t multiline;
    std::int32_t secure;
    std::int32_t alert;
};

void TouchScreenKeyboard_InternalConstructorHelper(ScriptingObject* self, const KeyboardConstructorArguments* arguments,
                                                   ScriptingObject* text, ScriptingObject* placeholder);
void TouchScreenKeyboard_Destroy(ScriptingObject* self);
ScriptingObjectPtr TouchScreenKeyboard_get_text(ScriptingObject* self);
void TouchScreenKeyboard_set_text(ScriptingObject* self, ScriptingObject* text);
void TouchScreenKeyboard_set_hideInput(bool hidden);
bool TouchScreenKeyboard_get_active(ScriptingObject* self);
void TouchScreenKeyboard_set_active(ScriptingObject* self, bool active);
bool TouchScreenKeyboard_get_done(ScriptingObject* self);
bool TouchScreenKeyboard_get_wasCanceled(ScriptingObject* self);
bool TouchScreenKeyboard_get_canGetSelection();
void TouchScreenKeyboard_GetSelectionInternal(std::int32_t* start, std::int32_t* length);

void Handheld_Vibrate();
void Cursor_set_visible(bool visible);
std::int32_t Cursor_get_lockState();
void Cursor_set_lockState(std::int32_t mode);
std::int32_t LayerMask_NameToLayer(ScriptingObject* name);
// The system pasteboard's text; empty when it holds none.
ScriptingObjectPtr GUIUtility_get_systemCopyBuffer();
void GUIUtility_set_systemCopyBuffer(ScriptingObject* text);
