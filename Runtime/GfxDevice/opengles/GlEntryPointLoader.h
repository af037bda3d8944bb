#pragma once

#include "Runtime/GfxDevice/opengles/GlEntryPoints.h"

class CallLayerGLES;

// Fills the call layer's table for `level`: every core name, then the extension and vendor
// variants that stand in for missing entries, in a fixed order. Extension conditions are
// asked of the call layer, so its glGetString / glGetStringi entries are loaded first.
void LoadEntryPoints(CallLayerGLES& callLayer, int level, GlFunctionLookup lookup);
