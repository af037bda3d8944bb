#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The static script methods the immediate-mode GUI calls around the behaviours' "OnGUI": the
// master event made current for a display, the begin and end of an owner's GUI pass (and its
// end after an exception), the window runner and the query of a behaviour's target displays.
// Built on first use while the script runtime runs, dropped before each script domain unload
// and built again after the next load; a missing method is logged when the table is built.
struct ImguiScriptCallbacks
{
    const ScriptingMethod* makeMasterEventCurrent = nullptr; // Event
    const ScriptingMethod* beginGUI = nullptr;               // GUIUtility
    const ScriptingMethod* endGUI = nullptr;                 // GUIUtility
    const ScriptingMethod* endGUIFromException = nullptr;    // GUIUtility
    const ScriptingMethod* callWindowDelegate = nullptr;     // GUI
    const ScriptingMethod* getGUITargetAttrValue = nullptr;  // GUITargetAttribute
};

const ImguiScriptCallbacks& GetImguiScriptCallbacks();
void ResetImguiScriptCallbacks();
