#pragma once

struct ScriptFieldHandlerTable;

// The handlers that describe script fields as type-tree nodes (transfer kind 6).
void BuildTypeTreeHandlerTable(ScriptFieldHandlerTable& table);
