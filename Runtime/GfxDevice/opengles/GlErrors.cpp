#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <string>

namespace
{
constexpr int kMaxReportedErrors = 10;

const char* GlErrorText(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM: enum argument out of range";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE: Numeric argument out of range";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION: Operation illegal in current state";
    case GL_STACK_OVERFLOW_KHR: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case GL_STACK_UNDERFLOW_KHR: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible "
               "with command";
    default: return "Unknown error";
    }
}
} // namespace

bool CheckGLErrors(const char* prefix, const char* file, int line)
{
    CallLayerGLES* layer = CurrentCallLayerGLES();
    if (layer == nullptr || layer->gl.glGetError == nullptr)
        return true;
    int logged = 0;
    for (GLenum error = layer->gl.glGetError(); error != GL_NO_ERROR;
         error = layer->gl.glGetError())
    {
        std::string message = prefix != nullptr ? std::string(prefix) + ": " : std::string();
        message += GlErrorText(error);
        EmitLogEntry(message.c_str(), 0, file, line, kLogFlagAssert, 0, 0, nullptr);
        if (++logged > kMaxReportedErrors)
        {
            PrintfToConsole("GLES: error count exceeds %i, stop reporting errors\n",
                            kMaxReportedErrors);
            return false;
        }
    }
    return logged == 0;
}

bool TakeOutOfMemoryError(CallLayerGLES& layer, const char* prefix, const char* file, int line)
{
    if (layer.gl.glGetError == nullptr)
        return false;
    bool outOfMemory = false;
    int read = 0;
    for (GLenum error = layer.gl.glGetError(); error != GL_NO_ERROR && read <= kMaxReportedErrors;
         error = layer.gl.glGetError(), ++read)
    {
        if (error == GL_OUT_OF_MEMORY)
        {
            outOfMemory = true;
            continue;
        }
        const std::string message = std::string(prefix) + ": " + GlErrorText(error);
        EmitLogEntry(message.c_str(), 0, file, line, kLogFlagAssert, 0, 0, nullptr);
    }
    return outOfMemory;
}
