#pragma once

#include "Runtime/Core/Containers/BasicString.h"

class CallLayerGLES;
struct GraphicsCaps;

// Fills the capability record for the context of `layer` from its level, version, limits and
// extensions. `level` is the requested level on entry and the level in use on return (never
// above what the context reports). Runs on the thread whose context is current.
void DetectCapsGLES(CallLayerGLES& layer, GraphicsCaps& caps, int& level);

// Second pass, once the call layer's translation tables exist: which render-texture formats
// the context can render to, each tried on a small framebuffer.
void DetectRenderTextureFormatsGLES(CallLayerGLES& layer, GraphicsCaps& caps);

// The highest level a context reporting this GL_MAJOR_VERSION/GL_MINOR_VERSION allows for a
// requested level (ES requests 1-4, desktop requests 5-12).
int HighestLevelForVersion(int requestedLevel, int major, int minor);
int ShaderLevelForLevel(int level);

// What the GL_VERSION text says: "OpenGL ES <major>[.minor] <driver words>".
struct GlesVersionText
{
    int esMajor = 0;
    basic_string driver;
    basic_string full;
};
GlesVersionText ParseGlesVersionText(const char* version);

// The GPU program types a level runs, preferred first; returns how many were written (at
// most three).
int ProgramTypesForLevel(int level, int* types);
