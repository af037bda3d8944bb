#pragma once

#include <memory>

class GlContext;
class GlDrawable;

// An OpenGL ES 3 context on Mesa's software rasteriser without a window system (unless the
// environment already names other settings), current on the calling thread with a small pbuffer
// drawable (8 x 8 unless given). False when EGL cannot make it.
bool MakeBenchGlContext(std::shared_ptr<GlContext>& context, std::unique_ptr<GlDrawable>& drawable,
                        int width = 8, int height = 8);
