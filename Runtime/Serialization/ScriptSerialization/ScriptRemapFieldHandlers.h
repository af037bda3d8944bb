#pragma once

struct ScriptFieldHandlerTable;

// The handler table of the reference remap: every object reference held by a script instance's
// fields (directly, in arrays and lists, and in nested objects) is handed to the remap transfer
// and, when it writes back, replaced by the object its answer names.
void BuildRemapHandlerTable(ScriptFieldHandlerTable& table);
