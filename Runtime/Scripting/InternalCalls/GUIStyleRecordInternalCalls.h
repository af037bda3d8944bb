#pragma once

// The GUIStyle and GUIStyleState calls over the immediate-mode GUI's style records: records
// made, copied and freed, their fields, states and offsets, font, line height and how many
// characters fit a width. Drawing and the measures that lay content out need the GUI's
// per-display state and are not among them.
void RegisterGUIStyleRecordInternalCalls();
