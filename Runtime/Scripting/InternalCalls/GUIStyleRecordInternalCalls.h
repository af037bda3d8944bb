#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The GUIStyle and GUIStyleState calls over the immediate-mode GUI's style records: records
// made, copied and freed, their fields, states and offsets, font, line height and the measures
// (content sizes, heights and widths, cursor positions and indices, the characters that fit a
// width) and drawing (plain, as a control, with a text selection, the cursor) with the tooltip;
// the measures that need it and drawing use the GUI state of the display being dispatched.
void RegisterGUIStyleRecordInternalCalls();

struct GUIContentData;
struct GUIStyle;
struct IMGUIState;

// A script GUIContent's text and tooltip; null content shows nothing.
GUIContentData ScriptGUIContentData(const ScriptingObject* content);
// The GUI state of the display being dispatched; raises before the GUI has started.
IMGUIState& DispatchedIMGUIState();
// The style record at the address a script style hands over; raises for none.
GUIStyle& ScriptGUIStyleRecord(void* record);
