#include "Runtime/Scripting/InternalCalls/GUIStateInternalCalls.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Scripting/InternalCalls/GUIStyleRecordInternalCalls.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <cstdint>

// What GUI and GUIUtility read and set in the GUI state of the display being dispatched: the
// colours, the changed flag, labels and buttons, the control ids and the depth.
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

void RegisterGUIStateInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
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
    };
    ScriptingAddInternalCalls(kCalls);
}
