#pragma once

// The GUI and GUIUtility calls over the GUI state of the display being dispatched: colours,
// the changed flag, labels and buttons, hot and keyboard controls, pixels per point and depth;
// and the Event calls over engine event records (the type as the GUI filters it, the queue).
void RegisterGUIStateInternalCalls();
