#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The static script method the canvas module calls once per frame before the canvases render
// ("SendWillRenderCanvases" of VeltaEngine.Canvas). Built on first use while the script runtime
// runs, dropped before each script domain unload and built again after the next load; a
// missing method is logged when the table is built.
struct UIScriptCallbacks
{
    const ScriptingMethod* sendWillRenderCanvases = nullptr;
};

const UIScriptCallbacks& GetUIScriptCallbacks();
void ResetUIScriptCallbacks();
