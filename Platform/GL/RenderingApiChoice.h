#pragma once

#include <memory>

class GlContext;
class GlDisplay;

// Rendering-API values.
enum RenderingApi
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

struct RenderingApiChoice
{
    int api = apiNone;
    // The GL ES context the choice made, null unless a GL ES entry was chosen.
    std::shared_ptr<GlContext> context;
};

// Tries the first `count` entries of `list` (at most 3 are read) in order and returns the
// first that works: 2 and 3 when `display` can make a GL ES context of that version, 4 (Metal)
// never on this platform. An empty list is read as the single entry 2; values other than 2, 3
// and 4 are skipped. apiNone when nothing works or there is no display.
RenderingApiChoice ChooseRenderingApi(GlDisplay* display, const int* list, int count);

// The process's choice, made once at launch on the process's display (GetGlDisplay). False
// when a choice was already made (the earlier one stays).
bool SelectRenderingApi(const int* list, int count);
// The process's choice of Metal, made once at launch when the shell has a Metal device; false
// when a choice was already made.
bool SelectMetalRenderingApi();
bool IsRenderingApiSelected();
// The selected API, apiNone until one was selected.
int VeltaSelectedRenderingAPI();
// The GL ES context the selection made, or null.
GlContext* ShellGlesContext();
// Forgets the process's choice and releases its context (start-up tests and shutdown).
void ResetRenderingApiSelection();
