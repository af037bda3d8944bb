#pragma once

class GlContext;
class GlDrawable;

// Paints a launch image over the whole drawable with the context and presents it. The image is
// RGBA, top row first. The context's own drawable and the current context are restored after.
// False when GL could not draw it (printed by the layer that failed).
bool PaintSplashImageGLES(GlContext& context, GlDrawable& drawable, const unsigned char* rgba,
                          int width, int height);
