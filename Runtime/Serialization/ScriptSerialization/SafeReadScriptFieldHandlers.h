#pragma once

struct ScriptFieldHandlerTable;

// The handlers that read script fields through the type tree they were stored with (transfer
// kind 5): renamed and missing fields, and fields stored with another type.
void BuildSafeReadHandlerTable(ScriptFieldHandlerTable& table);
