#include "Classes/UI/SplashPainter.h"

#include "Classes/Velta/GlesHelper.h"
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/GfxDevice/opengles/GlesRenderSurfaces.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
// GL takes the bottom row first.
std::vector<unsigned char> BottomRowFirst(const unsigned char* rgba, int width, int height)
{
    const std::size_t row = std::size_t(width) * 4;
    std::vector<unsigned char> flipped(row * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba + row * std::size_t(height - 1 - y), row, flipped.data() + row * y);
    return flipped;
}

GLuint UploadTexture(const std::vector<unsigned char>& pixels, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return texture;
}
} // namespace

bool PaintSplashImageGLES(GlContext& context, GlDrawable& drawable, const unsigned char* rgba,
                          int width, int height)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    GlesContextAutoRestore restore(&context);
    GlDrawable* previous = context.Drawable();
    if (!context.SetDrawable(&drawable))
        return false;
    const GLuint texture = UploadTexture(BottomRowFirst(rgba, width, height), width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.Width(), drawable.Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const bool drawn = GlesDrawTextureOverTarget(texture) && drawable.SwapBuffers();
    glDeleteTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    context.SetDrawable(previous);
    return drawn;
}
