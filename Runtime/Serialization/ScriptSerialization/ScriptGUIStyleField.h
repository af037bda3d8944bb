#pragma once

struct ScriptFieldHandlerPair;

// The handlers of GUIStyle fields for each transfer kind. A script GUIStyle wraps the immediate-
// mode GUI's style record; the handlers transfer a copy of it (arrays: an engine array of
// records). A read that finds the field copies the record into the field's style (a new style
// for a null field or slot) and then lets each style read refresh itself
// (InvokeGUIStyleAfterDeserialize); the type tree describes a default record; the reference
// remap hands each state's background and the font to the remap.
// For StreamReadTransfer and StreamReadSwapTransfer.
template <class Transfer>
ScriptFieldHandlerPair GUIStyleStreamReadHandlers();
ScriptFieldHandlerPair GUIStyleStreamWriteHandlers();
ScriptFieldHandlerPair GUIStyleSafeReadHandlers();
ScriptFieldHandlerPair GUIStyleTypeTreeHandlers();
ScriptFieldHandlerPair GUIStyleRemapHandlers();
ScriptFieldHandlerPair GUIStyleJsonReadHandlers();
ScriptFieldHandlerPair GUIStyleJsonWriteHandlers();
