#pragma once

struct ScriptFieldHandlerTable;

// The handlers that write script fields to JSON (transfer kind 8) and read them back (kind 9).
void BuildJsonWriteHandlerTable(ScriptFieldHandlerTable& table);
void BuildJsonReadHandlerTable(ScriptFieldHandlerTable& table);
