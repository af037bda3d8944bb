#pragma once

// The GUIStyle and GUIStyleState calls over the immediate-mode GUI's style records: records
// made, copied and freed, their fields, states and offsets, font, line height and the measures
// (content sizes, heights and widths, cursor positions and indices, the characters that fit a
// width) and drawing (plain, as a control, with a text selection, the cursor) with the tooltip;
// the measures that need it and drawing use the GUI state of the display being dispatched.
void RegisterGUIStyleRecordInternalCalls();
