#include "Runtime/Scripting/InternalCalls/GUIStateInternalCalls.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/BuiltinGUISkin.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Scripting/InternalCalls/GUIStyleRecordInternalCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstdint>

// What GUI and GUIUtility read and set in the GUI state of the display being dispatched: the
// colours, the changed flag, labels and buttons, the control ids and the depth; and the script
// Event's engine event records.
void GUI_INTERNAL_set_color(const ColorRGBA* value)
{
    DispatchedIMGUIState().color = *value;
}

void GUI_INTERNAL_set_backgroundColor(const ColorRGBA* value)
{
    DispatchedIMGUIState().backgroundColor = *value;
}

void GUI_INTERNAL_set_contentColor(const ColorRGBA* value)
{
    DispatchedIMGUIState().contentColor = *value;
}

void GUI_set_changed(bool value)
{
    DispatchedIMGUIState().changed = value ? 1 : 0;
}

// The label draws on repaint events only and keeps its tooltip while under the mouse.
void GUI_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptingObject* content, void* style)
{
    const GUIStyle& record = ScriptGUIStyleRecord(style);
    DoLabel(DispatchedIMGUIState(), *rect, ScriptGUIContentData(content), record);
}

// True on the event that presses the button (a release inside it, or space with the focus).
bool GUI_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptingObject* content, void* style)
{
    const GUIStyle& record = ScriptGUIStyleRecord(style);
    return DoButton(DispatchedIMGUIState(), *rect, ScriptGUIContentData(content), record);
}

float GUIUtility_Internal_GetPixelsPerPoint()
{
    return DispatchedIMGUIState().pixelsPerPoint;
}

// The control the mouse holds, shared by all displays; zero for none.
std::int32_t GUIUtility_Internal_GetHotControl()
{
    const IMGUIState& state = DispatchedIMGUIState();
    return state.shared != nullptr ? state.shared->hotControl : 0;
}

std::int32_t GUIUtility_Internal_GetKeyboardControl()
{
    return DispatchedIMGUIState().keyboardControl;
}

std::int32_t GUIUtility_Internal_GetGUIDepth()
{
    return DispatchedIMGUIState().guiDepth;
}

// Script Event objects own an engine event record, kept in their first field.
namespace
{
InputEvent& EventOf(ScriptingObject* self)
{
    auto* event = ScriptingObjectFirstField<InputEvent*>(self);
    if (event == nullptr)
        RaiseNullReferenceException("GetRef");
    return *event;
}
} // namespace

// A fresh record: type not set, on that display.
void Event_Init(ScriptingObject* self, std::int32_t displayIndex)
{
    if (self != nullptr && ScriptingObjectFirstField<InputEvent*>(self) == nullptr)
        SetScriptingObjectFirstField(self, new InputEvent(displayIndex));
}

void Event_Cleanup(ScriptingObject* self)
{
    InputEvent* record = ScriptingObjectFirstField<InputEvent*>(self);
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
        if (IMGUIState* state = GetIMGUIState(display))
            state->ForgetEvent(record);
    delete record;
    SetScriptingObjectFirstField<InputEvent*>(self, nullptr);
}

std::int32_t Event_get_rawType(ScriptingObject* self)
{
    return std::int32_t(EventOf(self).type);
}

// As the GUI sees it: pointer events outside the clip, and all but repaints and layouts while
// the GUI is disabled, read as ignored. Without a GUI state for its display, the raw type.
std::int32_t Event_get_type(ScriptingObject* self)
{
    const InputEvent& event = EventOf(self);
    const IMGUIState* state = GetIMGUIState(event.display);
    return std::int32_t(state != nullptr ? GetFilteredEventType(*state, event) : event.type);
}

void Event_Internal_GetMousePosition(ScriptingObject* self, Vector2f* out)
{
    *out = EventOf(self).position;
}

std::int32_t Event_get_modifiers(ScriptingObject* self)
{
    return EventOf(self).modifiers;
}

char16_t Event_get_character(ScriptingObject* self)
{
    return char16_t(EventOf(self).character);
}

ScriptingObjectPtr Event_get_commandName(ScriptingObject* self)
{
    const char* name = EventOf(self).GetCommandName();
    return ScriptingStringNew(name != nullptr ? name : "");
}

std::int32_t Event_get_keyCode(ScriptingObject* self)
{
    return EventOf(self).keyCode;
}

// Makes the engine event at the address the current event of its display's GUI state (the
// state does not own it); a null address or a display without a state changes nothing.
void Event_Internal_SetNativeEvent(void* nativeEvent)
{
    auto* event = static_cast<InputEvent*>(nativeEvent);
    if (event == nullptr)
        return;
    if (IMGUIState* state = GetIMGUIState(event->display))
        state->SetEvent(event);
}

void Event_set_displayIndex(ScriptingObject* self, std::int32_t value)
{
    EventOf(self).display = value;
}

// Moves the front of the engine's event queue into the event; false when the queue is empty
// (or there is none), the event then as it was.
bool Event_PopEvent(ScriptingObject* outEvent)
{
    InputEvent& event = EventOf(outEvent);
    GUIEventManager* queue = GetGUIEventManager();
    return queue != nullptr && queue->GetNextEvent(event);
}

// The rectangle of the window of that id on the dispatched display; empty for an unknown id.
void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(std::int32_t windowId, Rectf* out)
{
    *out = GetGUIWindowRect(DispatchedIMGUIState(), windowId);
}

// Moves the window of that id (marking it moved); an unknown id changes nothing.
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(std::int32_t windowId, const Rectf* rect)
{
    MoveGUIWindow(DispatchedIMGUIState(), windowId, *rect);
}

// How many times a second a text cursor blinks.
float GUISettings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// The script object of the built-in skin as its engine object holds it; none is made here.
ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin(std::int32_t)
{
    Object* skin = GetBuiltinGUISkin(0);
    return ScriptingObjectPtr(skin != nullptr ? skin->GetScriptHandle().Resolve() : nullptr);
}

// Leaving the GUI early needs nothing of the engine.
void GUIUtility_Internal_ExitGUI()
{
}

void RegisterGUIStateInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("Event", "Init", Event_Init),
        VELTA_INTERNAL_CALL("Event", "Cleanup", Event_Cleanup),
        VELTA_INTERNAL_CALL("Event", "get_rawType", Event_get_rawType),
        VELTA_INTERNAL_CALL("Event", "get_type", Event_get_type),
        VELTA_INTERNAL_CALL("Event", "Internal_GetMousePosition", Event_Internal_GetMousePosition),
        VELTA_INTERNAL_CALL("Event", "get_modifiers", Event_get_modifiers),
        VELTA_INTERNAL_CALL("Event", "get_character", Event_get_character),
        VELTA_INTERNAL_CALL("Event", "get_commandName", Event_get_commandName),
        VELTA_INTERNAL_CALL("Event", "get_keyCode", Event_get_keyCode),
        VELTA_INTERNAL_CALL("Event", "Internal_SetNativeEvent", Event_Internal_SetNativeEvent),
        VELTA_INTERNAL_CALL("Event", "set_displayIndex", Event_set_displayIndex),
        VELTA_INTERNAL_CALL("Event", "PopEvent", Event_PopEvent),
        VELTA_INTERNAL_CALL("GUILayoutUtility", "INTERNAL_CALL_Internal_GetWindowRect",
                            GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect),
        VELTA_INTERNAL_CALL("GUILayoutUtility", "INTERNAL_CALL_Internal_MoveWindow",
                            GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow),
        VELTA_INTERNAL_CALL("GUI", "INTERNAL_set_color", GUI_INTERNAL_set_color),
        VELTA_INTERNAL_CALL("GUI", "INTERNAL_set_backgroundColor", GUI_INTERNAL_set_backgroundColor),
        VELTA_INTERNAL_CALL("GUI", "INTERNAL_set_contentColor", GUI_INTERNAL_set_contentColor),
        VELTA_INTERNAL_CALL("GUI", "set_changed", GUI_set_changed),
        VELTA_INTERNAL_CALL("GUI", "INTERNAL_CALL_DoLabel", GUI_INTERNAL_CALL_DoLabel),
        VELTA_INTERNAL_CALL("GUI", "INTERNAL_CALL_DoButton", GUI_INTERNAL_CALL_DoButton),
        VELTA_INTERNAL_CALL("GUIUtility", "Internal_GetPixelsPerPoint", GUIUtility_Internal_GetPixelsPerPoint),
        VELTA_INTERNAL_CALL("GUIUtility", "Internal_GetHotControl", GUIUtility_Internal_GetHotControl),
        VELTA_INTERNAL_CALL("GUIUtility", "Internal_GetKeyboardControl", GUIUtility_Internal_GetKeyboardControl),
        VELTA_INTERNAL_CALL("GUIUtility", "Internal_GetGUIDepth", GUIUtility_Internal_GetGUIDepth),
        VELTA_INTERNAL_CALL("GUIUtility", "Internal_ExitGUI", GUIUtility_Internal_ExitGUI),
        VELTA_INTERNAL_CALL("GUIUtility", "Internal_GetDefaultSkin", GUIUtility_Internal_GetDefaultSkin),
        VELTA_INTERNAL_CALL("GUISettings", "Internal_GetCursorFlashSpeed", GUISettings_Internal_GetCursorFlashSpeed),
    };
    ScriptingAddInternalCalls(kCalls);
}
