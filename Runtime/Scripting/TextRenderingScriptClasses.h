#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The script classes of the text family that native code makes values of, and the font's
// texture-rebuilt callback, in "VeltaEngine.dll". Built on first use while the script runtime
// runs, dropped before each script domain unload and built again after the next load. A
// missing class stays null silently; a missing method is logged when the table is built.
struct TextRenderingScriptClasses
{
    const ScriptingClass* characterInfo = nullptr;
    const ScriptingMethod* invokeTextureRebuilt = nullptr;
    const ScriptingClass* textGenerator = nullptr;
    const ScriptingClass* uiCharInfo = nullptr;
    const ScriptingClass* uiLineInfo = nullptr;
    const ScriptingClass* uiVertex = nullptr;
};

// The table; all null while the script runtime is not running.
const TextRenderingScriptClasses& GetTextRenderingScriptClasses();
// Clears the table (at runtime shutdown); the next request builds it again.
void ResetTextRenderingScriptClasses();
