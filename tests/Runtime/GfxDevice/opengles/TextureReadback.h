#pragma once

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <cstdint>
#include <vector>

// The RGBA bytes of one level of a 2D texture or cube face (`imageTarget`), read through a
// framebuffer of its own; GL's framebuffer binding is put back afterwards.
inline std::vector<std::uint8_t> ReadTextureImage(CallLayerGLES& layer, std::uint32_t texture,
                                                  GLenum imageTarget, int width, int height,
                                                  int level = 0)
{
    auto& gl = layer.gl;
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, imageTarget, texture, level);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 0);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gl.glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}
