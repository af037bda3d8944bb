#pragma once

struct ScriptFieldHandlerTable;

// The handler tables of the binary stream kinds: read, byte-swapped read and write.
void BuildReadHandlerTable(ScriptFieldHandlerTable& table);
void BuildReadSwappedHandlerTable(ScriptFieldHandlerTable& table);
void BuildWriteHandlerTable(ScriptFieldHandlerTable& table);
