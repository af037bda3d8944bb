#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct ScriptCommandCache;
struct ScriptFieldHandlerTable;

// The handlers that write script fields to JSON (transfer kind 8) and read them back (kind 9).
void BuildJsonWriteHandlerTable(ScriptFieldHandlerTable& table);
void BuildJsonReadHandlerTable(ScriptFieldHandlerTable& table);

// The command-cache extension of the JSON kinds: builds a class's lists of kinds 9 and 8.
void AddJsonScriptCommandLists(const ScriptingClass* scriptClass, ScriptCommandCache& cache,
                               bool& depthWarningReported);
