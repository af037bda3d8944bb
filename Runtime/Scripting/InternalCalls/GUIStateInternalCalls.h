#pragma once

// The GUI and GUIUtility calls over the GUI state of the display being dispatched: colours,
// the changed flag, labels and buttons, hot and keyboard controls, pixels per point and depth.
void RegisterGUIStateInternalCalls();
