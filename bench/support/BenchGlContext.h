#pragma once

#include <memory>

class GlContext;
class GlDrawable;

// An OpenGL ES 3 context on Mesa's software rasteriser without a window system (unless the
// environment already names other settings), current on the calling thread with a small pbuffer
// drawable. False when EGL cannot make it.
bool MakeBenchGlContext(std::shared_ptr<GlContext>& context, std::unique_ptr<GlDrawable>& drawable);
